#pragma once
// Collider: the base of every shape that takes part in the simulation and in queries.
//
// A live collider (enabled, object active in hierarchy) joins the scene's PhysicsWorld: it is
// part of the nearest body at or above its object (a Rigidbody, or a CharacterBody's own
// capsule), or static level geometry when there is none. Disabling it or deactivating its
// object takes it out of the simulation and out of every query at once.
//
// Fields are plain members. The world reads them before every step, so changing center, size,
// isTrigger or the object's layer or scale takes effect at the next step.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/physics/WorldShape.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::physics {

class Rigidbody;
namespace internal {
struct ColliderRecord;
class PhysicsWorldImpl;
}  // namespace internal

class Collider : public Component {
public:
    ~Collider() override;

    glm::vec3 center{0.0f};  // offset of the shape in the object's local space
    bool isTrigger = false;  // triggers report entries and never push or get pushed

    virtual ShapeKind Kind() const = 0;

    // The shape where the object's transform puts it now.
    WorldShape GetWorldShape() const;

    // The body this collider is part of in the simulation; nullptr for static colliders, for a
    // character body's capsule, and while outside the simulation.
    Rigidbody* AttachedRigidbody() const;
    // True while the collider takes part in the simulation and in queries.
    bool InSimulation() const;

    // World bounds of the shape now.
    void Bounds(glm::vec3& min, glm::vec3& max) const { GetWorldShape().Bounds(min, max); }
    // The point of the collider nearest to p (p itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& p) const { return physics::ClosestPoint(GetWorldShape(), p); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::data::Fields<Collider>& f);

protected:
    // The shape for a given world pose and lossy scale of the object.
    virtual WorldShape MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                      const glm::vec3& scale) const = 0;
    // The shape's own fields (sizes), so the world can tell when they changed.
    virtual glm::vec4 ShapeDims() const = 0;
    virtual const void* ShapeData() const { return nullptr; }
    internal::ColliderRecord* Record() const { return _record; }

private:
    friend class internal::PhysicsWorldImpl;
    friend struct internal::ColliderRecord;
    internal::ColliderRecord* _record = nullptr;
};

}  // namespace engine::physics
