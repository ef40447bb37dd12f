#pragma once
// Triangles in a mesh's own space, shared by mesh colliders (several colliders may use one mesh).
// Triangles wind so that cross(b − a, c − a) points out of the surface; navigation building
// relies on it to tell floors from ceilings.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine::physics {

struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace engine::physics
