#pragma once
// Static triangle geometry for levels. The mesh is shared and must not change while the
// collider is live (assign a new mesh instead; the world rebuilds at the next step). A mesh
// collider that finds a body above it is refused with an error: bodies use primitive shapes.
// `center` shifts the mesh in the object's local space. Rays hit only the outward faces.
#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

#include <memory>

namespace engine::physics {

class MeshCollider : public Collider {
public:
    std::shared_ptr<const TriangleMesh> mesh;

    ShapeKind Kind() const override { return ShapeKind::Mesh; }

protected:
    WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                              const glm::vec3& scale) const override;
    glm::vec4 ShapeDims() const override { return glm::vec4(0.0f); }
    const void* ShapeData() const override { return mesh.get(); }
};

}  // namespace engine::physics
