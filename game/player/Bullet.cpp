/*
 * Carries one hit record per flight and is used again after each. Init overwrites the record,
 * pose, trail and velocities left by the last flight, so it must run before each shot. The first
 * collision then hands the record to Damager, stops the body, plays sparks and gives the bullet
 * back.
 */
#include "game/player/Bullet.h"

#include "engine/math/Rotation.h"
#include "engine/physics/Collision.h"
#include "game/combat/Damager.h"
#include "game/core/PoolStorage.h"
#include "game/player/TrainRendererExtensions.h"

namespace game::player {
namespace {
constexpr int kImpactEffects = 8;  // sparks in rotation: enough for a burst, never grown
}

void Bullet::OnCreate() {
    if (auto* trail = trailRenderer.Get()) {
        // Reset gets this remembered value at each shot, not whatever the trail holds by then.
        _trailTime = trail->time;
        trail->Clear();
    }
    TakeImpactPool();
}

void Bullet::InitPoolElement(core::IPool* pool) {
    PoolElement::InitPoolElement(pool);
    TakeImpactPool();
}

void Bullet::TakeImpactPool() {
    // Reached from both OnCreate and InitPoolElement; the null check makes the second call do
    // nothing.
    if (impactEffect && !_impactPool)
        _impactPool = core::PoolStorage::CreatePool<core::PoolingVisualEffect>(kImpactEffects, impactEffect, true);
}

void Bullet::Init(combat::DamageInfo damageInfo, const glm::vec3& startPosition, const glm::quat& startRotation,
                  const glm::vec3& direction) {
    _damageInfo = damageInfo;
    GetTransform().SetPositionAndRotation(startPosition, startRotation);
    if (auto* trail = trailRenderer.Get()) {
        trail->Clear();
        TrainRendererExtensions::Reset(*trail, *this, _trailTime);
    }
    if (auto* body = rigidbody.Get()) {
        body->SetPosition(startPosition);
        body->SetRotation(startRotation);
        body->SetAngularVelocity(glm::vec3(0.0f));
        // A unit direction at speed 40 flies at 40; one of length 2 would fly at 80.
        body->SetVelocity(direction * speed);
    }
}

void Bullet::OnCollisionBegin(const engine::physics::Collision& collision) {
    // Several contacts can begin in one step; only the first ends the flight.
    if (IsInPool) return;
    combat::Damager::CollisionDamage(_damageInfo, collision);
    if (auto* trail = trailRenderer.Get()) trail->Clear();
    if (auto* body = rigidbody.Get()) {
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetVelocity(glm::vec3(0.0f));
    }
    if (_impactPool) {
        const glm::vec3 at = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
        // Without contacts the bullet's own position and straight up stand in.
        const glm::vec3 normal = collision.contacts.empty() ? glm::vec3(0, 1, 0) : -collision.contacts.front().normal;
        if (core::PoolingVisualEffect* sparks = _impactPool->Get(nullptr)) {
            sparks->GetTransform().SetPositionAndRotation(at, engine::math::LookRotation(normal));
            sparks->Play();
        }
    }
    // Comes last, as the sparks may need the bullet's position.
    ReturnToPool();
}

}  // namespace game::player
