#pragma once
// Every game component and record content may name, by its class name.
namespace engine::data {
class TypeRegistry;
}

namespace game {

void RegisterGameTypes(engine::data::TypeRegistry& registry);

}  // namespace game
