#pragma once
// Rigidbody: makes its object a simulated (or kinematic) body. The colliders on its object and on
// descendants that have no body of their own form its shape. Without colliders it still falls
// but touches nothing.
//
// Settings are plain members read before every step: changing isKinematic, mass, drag, gravity,
// constraints or collisionDetection takes effect at the next step. A body leaves the simulation
// while it is not live (its object inactive, or the component disabled) and comes back at rest.
//
// Forces accumulate and the next step applies them as a change of velocity (see ForceMode).
// Velocity writes take effect at once. MovePosition/MoveRotation are carried out by the next step:
// a kinematic body sweeps there and pushes what it meets, a simulated one is placed there. Forces,
// moves and velocity writes on a kinematic body or on a body outside the simulation do nothing.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/physics/PhysicsTypes.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

namespace internal {
struct BodyRecord;
class PhysicsWorldImpl;
}  // namespace internal

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;          // linear: the speed loses drag·Δt of itself each step
    float angularDrag = 0.05f;  // the same for turning
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;
    std::uint32_t constraints = kConstraintsNone;  // RigidbodyConstraints bits
    float maxAngularVelocity = 7.0f;                // radians per second
    // The body falls asleep once it has moved slower than both speeds for sleepDelay seconds
    // (at most 2), together with everything touching or joined to it, and sleeps until
    // something moving touches it, pushes it or sets its velocity.
    float sleepSpeed = 0.8f;         // metres per second
    float sleepAngularSpeed = 1.0f;  // radians per second
    float sleepDelay = 2.0f;         // seconds

    // --- State --------------------------------------------------------------------------------
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& w);

    // The body's pose as the simulation has it (the object's origin); the transform follows after
    // each step. Setting them places the body and its object at once.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& r);

    // Centre of mass in the object's local space: by default the volume-weighted centre of the
    // colliders (the object's origin when it has none).
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();
    // True while the body takes part in the simulation.
    bool InSimulation() const { return _record != nullptr && _inWorld; }

    // --- Requests carried out by the next step --------------------------------------------------
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& r);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // The force at a world point: the force itself plus the torque (point − centre of mass) × force.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    // A push away from `position` that fades to nothing at `radius` (full strength everywhere when
    // radius is 0), applied at the body's point nearest the centre, or at its centre of mass when
    // the centre lies inside it. upwardsModifier lowers the centre for the direction only, so the
    // push lifts.
    void AddExplosionForce(float explosionForce, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(engine::data::Fields<Rigidbody>& f);

private:
    friend class internal::PhysicsWorldImpl;
    friend struct internal::BodyRecord;
    internal::BodyRecord* _record = nullptr;
    bool _inWorld = false;
    glm::vec3 _customCenterOfMass{0.0f};
    bool _hasCustomCenterOfMass = false;
};

}  // namespace engine::physics
