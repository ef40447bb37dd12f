#pragma once
// How a navigation mesh is built: the agent it is for and the build's resolution. Authored in the
// "navigation" section of content/settings/physics.json:
//
//   "navigation": { "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.4, "agentSlope": 45,
//                   "cellSize": 0.15, "cellHeight": 0.1, "sourceLayers": ["Level"],
//                   "querySnap": [1.0, 2.0, 1.0] }
//
// Every key is optional; unknown keys and bad values are refused naming the file and location.
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine::physics {
struct PhysicsSettings;
}

namespace engine::nav {

struct NavMeshSettings {
    float agentRadius = 0.4f;   // metres kept from walls
    float agentHeight = 1.8f;   // clearance needed overhead
    float agentClimb = 0.4f;    // highest step walked up
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float cellSize = 0.15f;     // horizontal resolution of the build
    float cellHeight = 0.1f;    // vertical resolution
    float regionMinSize = 8.0f;     // cells: smaller islands are dropped
    float regionMergeSize = 20.0f;  // cells: smaller regions merge into neighbours
    float edgeMaxLength = 12.0f;    // metres
    float edgeMaxError = 1.3f;      // cells
    float detailSampleDistance = 6.0f;  // cells
    float detailSampleMaxError = 1.0f;  // cell heights
    // Colliders on these layers are walkable geometry, besides those under a NavMeshSource.
    std::uint32_t sourceLayers = 0;
    // Half extents of the box in which a path's start and end are looked for on the mesh.
    glm::vec3 querySnap{1.0f, 2.0f, 1.0f};
    int maxPathPolygons = 256;
    int maxCorners = 256;
    int maxSearchNodes = 2048;

    // Reads the "navigation" section of a physics settings file; layer names resolve through the
    // same file's "layers". Throws physics::SettingsError.
    static NavMeshSettings Load(const std::filesystem::path& physicsJson);
    static NavMeshSettings Parse(std::string_view physicsJson, std::string_view sourceName);
};

}  // namespace engine::nav
