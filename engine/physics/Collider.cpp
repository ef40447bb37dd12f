/*
 * Passes a collider's lifecycle events to the physics world and answers questions from the record
 * that world keeps for it. Each hook looks the world up afresh and does nothing when there is
 * none.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine::physics {

// A record made ahead (PhysicsWorld::Prepare) for a collider that never became active has no
// destroy hook to forget it.
Collider::~Collider() {
    if (_record)
        if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->ColliderDestroyed(*this);
}

WorldShape Collider::GetWorldShape() const {
    const Transform& t = GetTransform();
    // Only the offset goes through the full transform: center (0, 1, 0) on an unrotated object
    // scaled by 2 lands 2 above its origin. The scale is passed on separately for the sizes.
    return MakeWorldShape(t.TransformPoint(center), t.Rotation(), t.LossyScale());
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!_record || !_record->body) return nullptr;
    return _record->body->component;
}

bool Collider::InSimulation() const {
    if (!_record) return false;
    // Either the collider's own object is in the world, or it counts through the body it belongs
    // to.
    return _record->objectInWorld || (_record->body && _record->body->inBullet);
}

void Collider::OnCreate() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->ColliderCreated(*this);
}

void Collider::OnEnable() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->ColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->ColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->ColliderDestroyed(*this);
}

}  // namespace engine::physics
