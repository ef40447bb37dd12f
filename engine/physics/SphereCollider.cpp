/*
 * Turns the collider's local radius and a world pose into a sphere WorldShape.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

WorldShape SphereCollider::MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                          const glm::vec3& scale) const {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.position = position;
    s.rotation = rotation;
    // Absolute values let a mirrored scale work: radius 0.5 under (-2, 1, 1) gives 1.
    s.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return s;
}

}  // namespace engine::physics
