/*
 * Builds the world-space box from the local size and the scale.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

namespace engine::physics {

WorldShape BoxCollider::MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                       const glm::vec3& scale) const {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.position = position;
    s.rotation = rotation;
    // Mirrored axes keep positive extents: size 2 at scale -3 gives 6 * 0.5 = 3.
    s.halfExtents = glm::abs(size * scale) * 0.5f;
    return s;
}

}  // namespace engine::physics
