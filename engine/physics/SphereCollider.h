#pragma once
// A sphere of `radius` around `center`; a non-uniform scale uses its largest component.
#include "engine/physics/Collider.h"

namespace engine::physics {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ShapeKind Kind() const override { return ShapeKind::Sphere; }
    static void Describe(engine::data::Fields<SphereCollider>& f);

protected:
    WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale) const override;
    glm::vec4 ShapeDims() const override { return glm::vec4(radius, 0.0f, 0.0f, 0.0f); }
};

}  // namespace engine::physics
