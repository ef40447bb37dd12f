#pragma once
// The UI's components as content names them (their class names), with their fields under the
// camelCase names of their setters. Register them once, with the other modules' types, before
// loading content.
#include "engine/data/TypeRegistry.h"

namespace engine::ui {

void RegisterUiTypes(data::TypeRegistry& registry);
// The name the content tool calls in every module that has a ContentTypes.h.
inline void RegisterContentTypes(data::TypeRegistry& registry) { RegisterUiTypes(registry); }

}  // namespace engine::ui
