#pragma once
// Mesh: triangle geometry in the mesh's own space, shared between renderers through
// std::shared_ptr. Vertices carry their own normal, colour and texture coordinate; flat-shaded
// meshes simply repeat a corner once per face so every face keeps its own normal. Skinned meshes
// add four bone weights per vertex and one bind pose per bone.
//
// Any change bumps Version(); the GPU copy is refreshed when the version moves. Front faces wind
// clockwise when seen from the side their normal points to (left-handed axes).
#include "engine/data/FieldsFwd.h"
#include "engine/math/Types.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Vertex {
    math::Vector3 position{0.0f};
    math::Vector3 normal{0.0f, 1.0f, 0.0f};
    math::Color color = math::Color::White();
    math::Vector2 uv{0.0f};
};

// Up to four influences; weights sum to 1 (unused slots have weight 0).
struct BoneWeight {
    std::array<std::uint8_t, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{1.0f, 0.0f, 0.0f, 0.0f};
};

// Axis-aligned box by centre and half-size.
struct Bounds {
    math::Vector3 center{0.0f};
    math::Vector3 extents{0.0f};

    math::Vector3 Min() const { return center - extents; }
    math::Vector3 Max() const { return center + extents; }
    static Bounds FromMinMax(const math::Vector3& min, const math::Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    static void Describe(data::Fields<Bounds>& f);
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}
    // A copy is a new mesh (own id, own GPU copy): the way to change a shared mesh privately.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    const std::string& Name() const { return _name; }
    std::uint64_t Id() const { return _id; }
    std::uint32_t Version() const { return _version; }

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<BoneWeight>& BoneWeights() const { return _boneWeights; }
    const std::vector<glm::mat4>& BindPoses() const { return _bindPoses; }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    bool IsSkinned() const { return !_boneWeights.empty() && _boneWeights.size() == _vertices.size(); }
    const Bounds& LocalBounds() const { return _bounds; }

    // Replaces the geometry and recomputes the bounds. Indices must address the vertices and come
    // in threes; throws std::invalid_argument naming the mesh otherwise.
    void SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    // One weight per vertex (or none); throws when the count does not match.
    void SetBoneWeights(std::vector<BoneWeight> weights);
    void SetBindPoses(std::vector<glm::mat4> bindPoses);

private:
    static std::uint64_t NextId();
    std::string _name = "Mesh";
    std::uint64_t _id = NextId();
    std::uint32_t _version = 1;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<BoneWeight> _boneWeights;
    std::vector<glm::mat4> _bindPoses;
    Bounds _bounds;
};

// GPU caches: while at least one is tracking, ids of destroyed meshes are kept until taken, so
// the cache can let go of its copies. Nothing is kept while nobody tracks. Main thread only.
void TrackMeshReleases(bool on);
void TakeReleasedMeshIds(std::vector<std::uint64_t>& out);

}  // namespace engine::render
