#include "game/ContentFiles.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StringTables.h"

#include <stdexcept>

namespace game {

std::vector<engine::data::FileCheck> ContentFiles::Checks(const std::filesystem::path& root) {
    const auto file = [root](const std::string& path) { return root / path; };
    const auto is = [](const char* wanted) { return [wanted](const std::string& path) { return path == wanted; }; };
    return {
        {"sound description",
         [](const std::string& path) {
             // What AudioLibrary::LoadFolder takes: the .json files directly in audio/.
             return path.starts_with("audio/") && path.ends_with(".json") && path.find('/', 6) == std::string::npos;
         },
         [file](const std::string& path) { engine::audio::AudioLibrary::Shared().LoadFile(file(path)); }},
        {"physics settings", is("settings/physics.json"),
         [file](const std::string& path) {
             engine::physics::PhysicsSettings::Load(file(path));
             engine::nav::NavMeshSettings::Load(file(path));
         }},
        {"service settings", is("settings/services.json"),
         [file](const std::string& path) { engine::services::ServiceSettings::Load(file(path)); }},
        // The levels' baked navigation meshes, checked as the game checks one before Detour reads
        // it (whether each still fits its level is what levels build --check says).
        {"navigation mesh", [](const std::string& path) { return path.ends_with(".navmesh"); },
         [file](const std::string& path) {
             if (const engine::nav::NavStatus checked = engine::nav::NavMesh::Check(file(path)); !checked)
                 throw std::runtime_error(checked.message);
         }},
        // The game reads the string tables as one folder; each of its files loads it again, and
        // the report keeps a problem once.
        {"string table", [](const std::string& path) { return path.starts_with("strings/"); },
         [file](const std::string&) { engine::services::StringTables tables(file("strings")); }},
    };
}

}  // namespace game
