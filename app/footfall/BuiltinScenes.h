#pragma once
#include <filesystem>
// Scenes made in code, for build-list entries that have no scene file yet.
namespace engine {
class World;
}

namespace footfall {

void RegisterBuiltinScenes(engine::World& world, const std::filesystem::path& contentDir);

}  // namespace footfall
