/*
 * Connects a body component to its record in the simulation. Velocity and pose setters act on the
 * Bullet body at once, while forces and move requests are only stored in the record for the next
 * step. Calls that change motion first go through Ready, which settles a pending join and yields
 * no record when the body cannot take part. Getters do not settle anything; outside the simulation
 * they fall back to zero or to the object's transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Object.h"
#include "engine/math/VectorMath.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

namespace engine::physics {

using internal::BodyRecord;
using internal::PhysicsWorldImpl;
using internal::ToBt;
using internal::ToGlm;

namespace {

// The record of a body in the simulation, after settling a pending join (a body made active
// this frame can be pushed right away).
BodyRecord* Ready(Rigidbody& rb, BodyRecord* record, PhysicsWorldImpl** implOut = nullptr) {
    if (!record || !record->live) return nullptr;
    PhysicsWorldImpl* impl = PhysicsWorldImpl::For(rb.GetWorld());
    if (!impl) return nullptr;
    // Any of these means the Bullet side lags behind the component, so it is brought up to date
    // before the caller touches it.
    if (!record->inBullet || record->pending || record->shapeDirty) impl->Flush();
    if (implOut) *implOut = impl;
    // Tested again because the flush may not have put the body in; callers treat nullptr as
    // nothing to do.
    return record->inBullet ? record : nullptr;
}

// Keeps one running sum per mode, since the step scales each differently. Impulses of (0, 3, 0)
// and (0, 2, 0) sum to (0, 5, 0), a change of 2.5 upwards for a mass of 2. Torques use it with
// their own four sums.
void Accumulate(glm::vec3& force, glm::vec3& acceleration, glm::vec3& impulse, glm::vec3& change, const glm::vec3& v,
                ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force += v; break;
        case ForceMode::Acceleration: acceleration += v; break;
        case ForceMode::Impulse: impulse += v; break;
        case ForceMode::VelocityChange: change += v; break;
    }
}

}  // namespace

// As for colliders: a record made ahead for a body that never became active.
Rigidbody::~Rigidbody() {
    if (_record)
        if (auto* impl = PhysicsWorldImpl::For(GetWorld())) impl->BodyDestroyed(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    return InSimulation() ? ToGlm(_record->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    BodyRecord* r = Ready(*this, _record);
    if (!r || r->Kinematic()) return;
    // The factor scales each axis, so a frozen axis takes no speed: (3, 4, 5) with factor (1, 0,
    // 1) becomes (3, 0, 5).
    r->body->setLinearVelocity(ToBt(v) * r->body->getLinearFactor());
    // Bullet does not move a sleeping body, so without this the new velocity would wait for
    // something else to wake it.
    r->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return InSimulation() ? ToGlm(_record->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    BodyRecord* r = Ready(*this, _record);
    if (!r || r->Kinematic()) return;
    r->body->setAngularVelocity(ToBt(w) * r->body->getAngularFactor());
    r->body->activate(true);
}

glm::vec3 Rigidbody::Position() const {
    if (!InSimulation() || _record->poseBehind) return GetTransform().Position();
    const btTransform& w = _record->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the turned offset is taken off: centre (0, 5, 0),
    // no rotation and offset (0, 1, 0) give (0, 4, 0).
    return ToGlm(w.getOrigin()) - ToGlm(w.getRotation()) * _record->comOffset;
}

glm::quat Rigidbody::Rotation() const {
    if (!InSimulation() || _record->poseBehind) return GetTransform().Rotation();
    return ToGlm(_record->body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const glm::vec3& p) {
    PhysicsWorldImpl* impl = nullptr;
    BodyRecord* r = Ready(*this, _record, &impl);
    Transform& t = GetTransform();
    // The object moves even when the body is outside the simulation; only the part below needs a
    // record.
    t.SetPosition(p);
    if (!r) return;
    impl->TeleportBody(*r, p, Rotation());
    t.LocalToWorld();
    // Takes the version after the write, matching the pose the body was just given.
    r->version = t.Version();
}

void Rigidbody::SetRotation(const glm::quat& q) {
    PhysicsWorldImpl* impl = nullptr;
    BodyRecord* r = Ready(*this, _record, &impl);
    Transform& t = GetTransform();
    t.SetRotation(q);
    if (!r) return;
    // Position() is the object's origin, not the centre of mass, so the body turns about its
    // object's origin.
    impl->TeleportBody(*r, Position(), glm::normalize(q));
    t.LocalToWorld();
    r->version = t.Version();
}

glm::vec3 Rigidbody::CenterOfMass() const {
    // The centre worked out from the colliders is known only in the simulation; outside it, only a
    // custom one can be reported.
    if (InSimulation()) return _record->comLocal;
    return _hasCustomCenterOfMass ? _customCenterOfMass : glm::vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    _customCenterOfMass = local;
    _hasCustomCenterOfMass = true;
    if (auto* impl = PhysicsWorldImpl::For(GetWorld()); impl && _record && _record->live) impl->MarkBodyDirty(*_record);
}

void Rigidbody::ResetCenterOfMass() {
    _hasCustomCenterOfMass = false;
    if (auto* impl = PhysicsWorldImpl::For(GetWorld()); impl && _record && _record->live) impl->MarkBodyDirty(*_record);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    if (InSimulation() && !_record->poseBehind) return ToGlm(_record->body->getWorldTransform().getOrigin());
    return GetTransform().TransformPoint(CenterOfMass());
}

bool Rigidbody::IsSleeping() const { return InSimulation() && !_record->Kinematic() && !_record->body->isActive(); }

void Rigidbody::WakeUp() {
    if (InSimulation() && !_record->Kinematic()) _record->body->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    BodyRecord* r = Ready(*this, _record);
    if (!r) return;
    // A second request before the step replaces the first. Rotation has its own flag, so either
    // can be asked for alone.
    r->movePending = true;
    r->movePosition = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    BodyRecord* r = Ready(*this, _record);
    if (!r) return;
    r->rotatePending = true;
    r->moveRotation = glm::normalize(q);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Checked before Ready, so a push on a kinematic body does not cause a flush.
    if (isKinematic) return;
    BodyRecord* r = Ready(*this, _record);
    if (!r) return;
    Accumulate(r->force, r->acceleration, r->impulse, r->velocityChange, force, mode);
    r->hasForces = true;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    BodyRecord* r = Ready(*this, _record);
    if (!r) return;
    Accumulate(r->torque, r->angularAcceleration, r->angularImpulse, r->angularVelocityChange, torque, mode);
    r->hasForces = true;
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    // Ready runs here so that the centre of mass read below belongs to a settled body.
    if (isKinematic || !Ready(*this, _record)) return;
    AddForce(force, mode);
    // A force (0, 0, 10) applied 2 along x from the centre gives the torque (0, -20, 0).
    AddTorque(glm::cross(position - WorldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic) return;
    PhysicsWorldImpl* impl = nullptr;
    BodyRecord* r = Ready(*this, _record, &impl);
    if (!r) return;
    bool inside = false;
    glm::vec3 p = impl->ClosestPointOfBody(*r, position, inside);
    if (inside) p = WorldCenterOfMass();
    const float d = glm::length(p - position);
    if (radius > 0.0f && d > radius) return;
    // Fades linearly: force 100 at distance 2 of radius 5 pushes with 60. Radius 0 skips both the
    // cutoff and the division.
    const float magnitude = radius > 0.0f ? explosionForce * (1.0f - d / radius) : explosionForce;
    // Only the direction sees the lowered centre; the distance above used the real one. With the
    // centre at the origin, p at (3, 0, 0) and a modifier of 1, the push points along (3, 1, 0).
    const glm::vec3 direction = math::Normalize(p - (position - glm::vec3(0.0f, upwardsModifier, 0.0f)));
    // Applied at p, so an off-centre push also turns the body; at the centre of mass the torque is
    // zero.
    AddForceAtPosition(direction * magnitude, p, mode);
}

void Rigidbody::OnEnable() {
    if (auto* impl = PhysicsWorldImpl::For(GetWorld())) impl->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (auto* impl = PhysicsWorldImpl::For(GetWorld())) impl->BodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    if (auto* impl = PhysicsWorldImpl::For(GetWorld())) impl->BodyDestroyed(*this);
}

}  // namespace engine::physics
