#pragma once
// A box of `size` (full edge lengths, local units) centred on `center`.
#include "engine/physics/Collider.h"

namespace engine::physics {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ShapeKind Kind() const override { return ShapeKind::Box; }
    static void Describe(engine::data::Fields<BoxCollider>& f);

protected:
    WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale) const override;
    glm::vec4 ShapeDims() const override { return glm::vec4(size, 0.0f); }
};

}  // namespace engine::physics
