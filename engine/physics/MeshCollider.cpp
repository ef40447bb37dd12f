/*
 * Describes the mesh collider's shape in world space for the simulation and queries.
 */
#include "engine/physics/MeshCollider.h"

namespace engine::physics {

WorldShape MeshCollider::MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                        const glm::vec3& scale) const {
    WorldShape s;
    s.kind = ShapeKind::Mesh;
    s.position = position;
    s.rotation = rotation;
    // Borrowed pointer: the collider's shared_ptr keeps the mesh alive, and it is null when no
    // mesh is assigned.
    s.mesh = mesh.get();
    s.meshScale = scale;
    return s;
}

}  // namespace engine::physics
