/*
 * Holds the two ways to die: TryDamage wears health down, and OnCollisionBegin ends it at once.
 * Both set health to zero before calling OnDead, so subscribers of OnDeadCallback find it there.
 */
#include "game/combat/Damageable.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace game::combat {

bool Damageable::TryDamage(DamageInfo damageInfo, float& releasedDamage) {
    if (Health() <= 0.0f) {
        releasedDamage = 0.0f;
        return false;
    }
    // Recorded before health changes, so LastDamage() already returns this hit while OnDead runs.
    damageInfoHistory.push_back(damageInfo);
    // With 10 health left, a damage of 25 releases 10; a negative damage releases 0, yet the hit
    // is accepted.
    releasedDamage = std::clamp(damageInfo.Damage, 0.0f, Health());
    SetHealth(Health() - releasedDamage);
    if (Health() <= 0.0f) {
        SetHealth(0.0f);
        OnDead();
    }
    return true;
}

void Damageable::OnDead() { OnDeadCallback.Raise(); }

void Damageable::OnCollisionBegin(const engine::physics::Collision& collision) {
    if (!withCollisionDead) return;
    engine::Object* other = collision.gameObject.Get();
    if (!other) return;
    auto* body = other->GetComponent<engine::physics::Rigidbody>();
    if (!body) return;
    if (auto* d = other->GetComponent<Damageable>(); d && d->IsPlayer()) return;
    if (glm::length(body->Velocity()) >= minDeadImpulse) {
        SetHealth(0.0f);
        OnDead();
    }
}

}  // namespace game::combat
