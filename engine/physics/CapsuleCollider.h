#pragma once
// A capsule around `center` along the local axis `direction` (0 x, 1 y, 2 z). `height` is the
// full length including both caps; a height below 2·radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine::physics {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ShapeKind Kind() const override { return ShapeKind::Capsule; }
    static void Describe(engine::data::Fields<CapsuleCollider>& f);

protected:
    WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale) const override;
    glm::vec4 ShapeDims() const override { return glm::vec4(radius, height, static_cast<float>(direction), 0.0f); }
};

}  // namespace engine::physics
