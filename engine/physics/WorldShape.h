#pragma once
// A collider's shape placed in the world, in plain numbers: what overlap tests, explosion forces,
// navigation building and debug lines work from. Colliders produce it (Collider::GetWorldShape);
// the functions below never touch the simulation.
#include "engine/physics/DebugLine.h"
#include "engine/physics/TriangleMesh.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::physics {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 position{0.0f};                     // centre of the shape (mesh: origin of its space)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};                  // box
    float radius = 0.5f;                          // sphere, capsule
    float halfSegment = 0.0f;                     // capsule: half the distance between its cap centres
    int axis = 1;                                 // capsule: local axis 0 x, 1 y, 2 z
    const TriangleMesh* mesh = nullptr;           // mesh
    glm::vec3 meshScale{1.0f};                    // mesh: scale applied before rotation

    // The capsule's segment ends in world space.
    void CapsuleSegment(glm::vec3& a, glm::vec3& b) const;
    // World-space bounds.
    void Bounds(glm::vec3& min, glm::vec3& max) const;
};

// The point of the shape nearest to p (p itself when inside); *inside tells which.
glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& p, bool* inside = nullptr);

// True when a sphere touches or lies inside the shape (or the shape inside the sphere).
bool OverlapsSphere(const WorldShape& shape, const glm::vec3& centre, float radius);

// True when p lies strictly inside a solid shape (never for meshes, which have no inside).
bool ContainsPoint(const WorldShape& shape, const glm::vec3& p);

// Appends the surface as world-space triangles wound outwards; round shapes use `segments`
// around (at least 6).
void AppendTriangles(const WorldShape& shape, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices,
                     int segments = 12);

// Writes a wireframe into out starting at `count`; returns the new count (never past out.size()).
std::size_t AppendWireframe(const WorldShape& shape, const math::Color& colour, std::span<DebugLine> out,
                            std::size_t count);

// Closest point on triangle abc to p.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace engine::physics
