#pragma once
// Every engine component content may name, from each module's registration. The game calls it
// once at start-up, before its own types and before loading content.
#include "engine/data/TypeRegistry.h"

namespace engine {

void RegisterEngineTypes(data::TypeRegistry& registry);

}  // namespace engine
