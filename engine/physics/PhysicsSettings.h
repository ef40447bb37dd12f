#pragma once
// Project-wide physics settings: gravity, layer names, which layers collide, the tag list and
// whether queries see triggers by default. Authored in content/settings/physics.json:
//
//   {
//     "gravity": [0, -9.81, 0],
//     "queriesHitTriggers": false,
//     "layers": { "0": "Default", "2": "Ignore Raycast", "8": "Player", "10": "Bullet" },
//     "ignoreCollisions": [ ["Bullet", "Bullet"], ["Player", "Pickup"] ],
//     "tags": [ "Player", "Finish", "Floor" ],
//     "navigation": { ... }   (read by engine::nav::NavMeshSettings)
//   }
//
// Every layer collides with every layer unless a pair is listed. The file is read by the content
// layer's reader, and anything it does not understand is refused as every content error is:
// "<file>: <json pointer>: <what is wrong> (line L, column C)".
#include "engine/data/ContentError.h"
#include "engine/data/JsonNode.h"
#include "engine/physics/PhysicsTypes.h"

#include <glm/vec3.hpp>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::physics {

class SettingsError : public data::ContentError {
public:
    explicit SettingsError(data::Problem problem);
    explicit SettingsError(const std::string& whole);  // a problem of the whole file, already named
};

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;
    std::array<std::string, kLayerCount> layerNames{};
    std::array<std::uint32_t, kLayerCount> collisionMasks{};  // bit j of entry i: layers i and j collide
    std::vector<std::string> tags;                             // "Untagged" is always a tag besides these

    // The built-in layers (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"),
    // everything colliding, no extra tags.
    PhysicsSettings();

    // Throws SettingsError.
    static PhysicsSettings Load(const std::filesystem::path& file);
    static PhysicsSettings Parse(std::string_view json, std::string_view sourceName);
    // The parsed file for the other readers of its sections (navigation); throws SettingsError.
    static data::JsonNode ReadDocument(std::string_view json, std::string_view sourceName);

    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    // Empty for an unnamed layer or an index outside 0–31.
    const std::string& LayerToName(int layer) const;
    bool IsTag(std::string_view tag) const;

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
};

}  // namespace engine::physics
