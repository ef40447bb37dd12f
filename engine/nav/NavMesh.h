#pragma once
// NavMesh: the navigation mesh of a level and the one path query object of its world. A
// WorldSystem (destroy it before its world): it forgets the mesh when the scene is replaced (the
// next level builds or loads its own).
//
// Build it from the static walkable geometry of the world (colliders without a body, not
// triggers, under a NavMeshSource or on settings.sourceLayers), or from triangles; save the
// result next to the level and load it later instead of building. A saved file carries a hash of
// the triangles and the build settings it was made from and a checksum of its data, so
// BuildOrLoad takes it only for the very geometry it was baked from. Detour trusts a tile's
// counts and offsets, so every one of them is checked against the file before Detour sees it.
// Failed builds and loads leave the current mesh as it was.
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
#include <string>
#include <string_view>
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
    // The file Save writes, as bytes (empty without a mesh).
    std::string Baked() const;
    // Loads whatever mesh the file holds, whatever it was built from.
    NavStatus Load(const std::filesystem::path& file);
    // As Load, from the bytes of a baked file; `where` names them in messages.
    NavStatus LoadBaked(std::string_view bytes, const std::string& where);
    // Whether the file is a whole baked mesh that Detour can take, whatever it was built from:
    // its header, its checksum and every count, offset and index of its tile against the
    // file's length and Detour's limits (Load and BuildOrLoad check the same before Detour
    // reads a byte). The message names the file.
    static NavStatus Check(const std::filesystem::path& file);

    // What BuildOrLoad did: took the baked file, or built; `refused` says why a file that is
    // there was not taken (empty when it was taken or there is none).
    struct Origin {
        bool baked = false;
        std::string refused;
    };
    // The mesh Build would make, taken from `baked` when that file was baked from this world's
    // walkable geometry with these settings, else built. A file of other geometry or settings, a
    // damaged one or one of another format is refused (its message names the file) and the mesh
    // is built; only a failed build fails.
    NavStatus BuildOrLoad(const std::filesystem::path& baked, Origin* origin = nullptr);
    // Where the game keeps its baked meshes (the content folder); empty: none.
    void SetBakedFolder(std::filesystem::path folder) { _bakedFolder = std::move(folder); }
    const std::filesystem::path& BakedFolder() const { return _bakedFolder; }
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

    // The hash BuildOrLoad compares: of the build settings and the triangles.
    std::uint64_t InputHash(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) const;

private:
    NavStatus Adopt(unsigned char* data, int size, const std::string& where);
    void Gather(std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) const;
    NavStatus Read(const std::filesystem::path& file, const std::uint64_t* expectedInputs);
    NavStatus Take(std::string_view bytes, const std::string& where, const std::uint64_t* expectedInputs);

    World& _world;
    NavMeshSettings _settings;
    std::unique_ptr<internal::DetourState> _state;
    std::uint64_t _inputHash = 0;  // of what the current mesh was built from
    std::filesystem::path _bakedFolder;
};

}  // namespace engine::nav
