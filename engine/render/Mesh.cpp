/*
 * Stores mesh data and lets caches follow it by id and version. SetGeometry and SetBoneWeights
 * check their input before storing any of it, so a throw leaves the mesh unchanged. Weights are
 * checked against the current vertices, so geometry has to be set first. The destructor passes the
 * id to one shared list, which TakeReleasedMeshIds drains.
 */
#include "engine/render/Mesh.h"

#include "engine/render/ReleasedIds.h"

#include <glm/common.hpp>

#include <stdexcept>

namespace engine::render {
namespace {

// Left alive on purpose: resources held by other statics may be destroyed after this file's statics.
ReleasedIds& Released() {
    static ReleasedIds* ids = new ReleasedIds();
    return *ids;
}

}  // namespace

std::uint64_t Mesh::NextId() {
    static std::uint64_t next = 1;
    return next++;
}

// The id and version are left out on purpose: their default initialisers give the copy a fresh id
// and version 1.
Mesh::Mesh(const Mesh& other)
    : _name(other._name),
      _vertices(other._vertices),
      _indices(other._indices),
      _boneWeights(other._boneWeights),
      _bindPoses(other._bindPoses),
      _bounds(other._bounds) {}

Mesh::~Mesh() {
    Released().Released(_id);
}

void TrackMeshReleases(bool on) { Released().Track(on); }

void TakeReleasedMeshIds(std::vector<std::uint64_t>& out) { Released().Take(out); }

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh '" + _name + "': " + std::to_string(indices.size()) +
                                    " indices do not make whole triangles");
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            throw std::invalid_argument("mesh '" + _name + "': index " + std::to_string(i) + " is " +
                                        std::to_string(indices[i]) + " but there are only " +
                                        std::to_string(vertices.size()) + " vertices");
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Weights of a matching count survive a reshape; others are dropped, so stale weights never
    // pair with the wrong number of vertices.
    if (!_boneWeights.empty() && _boneWeights.size() != _vertices.size()) _boneWeights.clear();
    if (_vertices.empty()) {
        _bounds = {};
    } else {
        // Starting from the first vertex rather than zero keeps the origin out of the box when the
        // mesh lies away from it.
        math::Vector3 lo = _vertices[0].position, hi = lo;
        for (const Vertex& v : _vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        _bounds = Bounds::FromMinMax(lo, hi);
    }
    ++_version;
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (!weights.empty() && weights.size() != _vertices.size())
        throw std::invalid_argument("mesh '" + _name + "': " + std::to_string(weights.size()) +
                                    " bone weights for " + std::to_string(_vertices.size()) + " vertices");
    _boneWeights = std::move(weights);
    ++_version;
}

void Mesh::SetBindPoses(std::vector<glm::mat4> bindPoses) {
    _bindPoses = std::move(bindPoses);
    ++_version;
}

}  // namespace engine::render
