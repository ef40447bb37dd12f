#pragma once
// A small modifier of incoming hits that acts while active. The base check scales the damage by
// DamageMultiplier; invulnerabilities replace it.
#include "engine/core/Component.h"
#include "engine/data/Fields.h"
#include "game/combat/DamageInfo.h"
#include "game/combat/StatusEffectType.h"

namespace game::combat {

class Entity;

class StatusEffect : public engine::Component {
public:
    float DamageMultiplier = 1.0f;
    StatusEffectType Type = StatusEffectType::Common;
    bool IsActive = false;

    virtual void Init(Entity* entity) { _entity = entity; }
    virtual void CheckDamage(DamageInfo& damageInfo) { damageInfo.Damage *= DamageMultiplier; }
    virtual void UpdateState(float dt) = 0;
    virtual void Activate() { IsActive = true; }
    virtual void Deactivate() { IsActive = false; }

    static void Describe(engine::data::Fields<StatusEffect>& f) {
        f("DamageMultiplier", &StatusEffect::DamageMultiplier, 1.0f)("Type", &StatusEffect::Type)("IsActive", &StatusEffect::IsActive);
    }

protected:
    // The timed effects' step: while active with time left, counts timer down by dt (scaled time)
    // and deactivates at 0. A timer that starts at 0 or less never runs out.
    void CountDown(float& timer, float dt) {
        if (!IsActive || timer <= 0.0f) return;
        timer -= dt;
        if (timer <= 0.0f) Deactivate();
    }

    Entity* _entity = nullptr;
};

}  // namespace game::combat
