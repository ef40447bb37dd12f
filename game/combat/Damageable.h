#pragma once
// The recording base of everything that lives: accepts hits while health is above 0, records each
// accepted hit (the newest of them are kept), clamps the damage to the remaining health and dies
// at zero. A hard impact by another body can also kill it.
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"
#include "game/combat/DamageHistory.h"
#include "game/combat/IDamageable.h"

namespace game::combat {

class Damageable : public engine::Component, public IDamageable {
public:
    bool withCollisionDead = true;
    float minDeadImpulse = 0.0f;  // speed of the other body at or above which an impact kills
    engine::Notification<> OnDeadCallback;
    DamageHistory damageInfoHistory;

    bool TryDamage(DamageInfo damageInfo, float& releasedDamage) override;
    virtual void OnDead();

    bool HasLastDamage() const { return !damageInfoHistory.empty(); }
    const DamageInfo& LastDamage() const { return damageInfoHistory.back(); }

    // Only the player's own body is exempt from impact deaths.
    virtual bool IsPlayer() const { return false; }

    void OnCollisionBegin(const engine::physics::Collision& collision) override;

    static void Describe(engine::data::Fields<Damageable>& f) {
        f("withCollisionDead", &Damageable::withCollisionDead, true)("minDeadImpulse", &Damageable::minDeadImpulse, 0.0f);
    }
};

}  // namespace game::combat
