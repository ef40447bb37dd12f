#pragma once
// NavMesh: the navigation mesh of a level and the one path query object of its world. A
// WorldSystem (destroy it before its world): it forgets the mesh when the scene is replaced (the
// next level builds or loads its own).
//
// Build it from the static walkable geometry of the world (colliders without a body, not
// triggers, under a NavMeshSource or on settings.sourceLayers), or from triangles; save the
// result next to the level and load it later instead of building. Failed builds and loads leave
// the current mesh as it was.
//
// CalculatePath snaps start and end onto the mesh within settings.querySnap. A start or end off
// the mesh gives no corners (false). An end that cannot be reached gives a partial path ending at
// the reachable point nearest to it (true). No allocation per query.
#include "engine/core/WorldSystem.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavStatus.h"
#include "engine/physics/DebugLine.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class World;
}

namespace engine::nav {

namespace internal {
struct DetourState;
}

class NavMesh final : public WorldSystem {
public:
    explicit NavMesh(World& world, const NavMeshSettings& settings = {});
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static NavMesh* Find(const World& world);

    const NavMeshSettings& Settings() const { return _settings; }
    void SetSettings(const NavMeshSettings& settings) { _settings = settings; }

    NavStatus Build();
    NavStatus BuildFromTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);
    NavStatus Save(const std::filesystem::path& file) const;
    NavStatus Load(const std::filesystem::path& file);
    void Clear();
    bool HasMesh() const;
    std::size_t PolygonCount() const;

    bool CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path);
    // The point of the mesh nearest to p within settings.querySnap; false when there is none.
    bool FindNearest(const glm::vec3& p, glm::vec3& onMesh);

    // The edges of every polygon into out; returns the count written.
    std::size_t DebugLines(std::span<physics::DebugLine> out) const;

    void SceneUnloading(Scene& scene) override;
    void WorldDestroyed() override;

private:
    NavStatus Adopt(unsigned char* data, int size, const std::string& where);

    World& _world;
    NavMeshSettings _settings;
    std::unique_ptr<internal::DetourState> _state;
};

}  // namespace engine::nav
