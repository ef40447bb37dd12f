#pragma once
// The content types of this module, by class name. Register them once, before loading content.
#include "engine/data/TypeRegistry.h"

namespace game::audio {

void RegisterContentTypes(engine::data::TypeRegistry& r);

}  // namespace game::audio
