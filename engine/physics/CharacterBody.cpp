/*
 * Builds the character's upright capsule and moves it through MoveCharacter, on request in Move or
 * once per physics step in Step. Both pass in the ground state of the previous move and store the
 * new one, so they share it. Vertical speed carries over between steps and is changed by Step
 * alone.
 */
#include "engine/physics/CharacterBody.h"

#include "engine/core/Object.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::physics {

// Lifts the capsule so its bottom is at the feet: 0.9 for the default height. A later change of
// height does not update center.
CharacterBody::CharacterBody() { center = glm::vec3(0.0f, height * 0.5f, 0.0f); }

WorldShape CharacterBody::MakeWorldShape(const glm::vec3& position, const glm::quat& rotation,
                                         const glm::vec3& scale) const {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.position = position;
    s.rotation = rotation;
    s.axis = 1;
    s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    s.halfSegment = std::max(0.0f, std::fabs(height * scale.y) * 0.5f - s.radius);
    return s;
}

glm::vec3 CharacterBody::Up() const { return glm::normalize(GetTransform().Up()); }

glm::vec3 CharacterBody::Position() const { return GetTransform().Position(); }

std::uint32_t CharacterBody::Move(const glm::vec3& motion) {
    auto* impl = internal::PhysicsWorldImpl::For(GetWorld());
    if (!impl || !Record() || !IsLive()) return kCollidedNone;
    const auto result = impl->MoveCharacter(*Record(), motion, _grounded);
    _grounded = result.grounded;
    _lastCollision = result.flags;
    return result.flags;
}

void CharacterBody::Step(float dt) {
    auto* impl = internal::PhysicsWorldImpl::For(GetWorld());
    if (!impl || !Record() || dt <= 0.0f) return;
    const glm::vec3 up = Up();
    // Removes the part along up, which relies on Up being unit length: (3, 4, 0) with up y leaves
    // (3, 0, 0).
    const glm::vec3 walk = _walkVelocity - up * glm::dot(_walkVelocity, up);
    if (useGravity) {
        // Move may have landed the body since the last step without touching its fall speed.
        if (_grounded && _verticalSpeed < 0.0f) _verticalSpeed = 0.0f;
        _verticalSpeed += glm::dot(impl->Settings().gravity, up) * dt;
    } else {
        _verticalSpeed = 0.0f;
    }
    const auto result = impl->MoveCharacter(*Record(), (walk + up * _verticalSpeed) * dt, _grounded);
    _grounded = result.grounded;
    _lastCollision = result.flags;
    if (_grounded && _verticalSpeed < 0.0f) _verticalSpeed = 0.0f;
    // Ends a rise at a ceiling, so the body starts to fall at once.
    if ((result.flags & kCollidedAbove) && _verticalSpeed > 0.0f) _verticalSpeed = 0.0f;
    // Uses the displacement actually made, so a blocked walk shows as slower; the dt check above
    // prevents a division by zero.
    _velocity = result.displacement / dt;
}

}  // namespace engine::physics
