/*
 * Reports a joint's enable, disable and destroy events to the physics world, which makes and drops
 * the actual constraint.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine::physics {

Joint::~Joint() = default;

// A record alone is not enough: it can exist without a constraint while a body is out of the
// simulation.
bool Joint::IsConnected() const { return _record && _record->constraint; }

void Joint::OnEnable() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->JointEnabled(*this);
}

void Joint::OnDisable() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->JointDisabled(*this);
}

void Joint::OnDestroy() {
    if (auto* impl = internal::PhysicsWorldImpl::For(GetWorld())) impl->JointDestroyed(*this);
}

}  // namespace engine::physics
