/*
 * Builds the world-space capsule, scaling its length and its radius separately.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

WorldShape CapsuleCollider::MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                           const glm::vec3& scale) const {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.position = position;
    s.rotation = rotation;
    s.axis = std::clamp(direction, 0, 2);
    const float along = std::fabs(scale[s.axis]);
    // The larger cross scale wins, which keeps the section round: scales 1 and 3 give 3.
    const float across = std::max(std::fabs(scale[(s.axis + 1) % 3]), std::fabs(scale[(s.axis + 2) % 3]));
    s.radius = std::fabs(radius) * across;
    // The caps are taken off the half length: height 2 and radius 0.5 leave 0.5, and a short
    // capsule stops at 0.
    s.halfSegment = std::max(0.0f, std::fabs(height) * along * 0.5f - s.radius);
    return s;
}

}  // namespace engine::physics
