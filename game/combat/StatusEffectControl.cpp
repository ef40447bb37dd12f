/*
 * Passes each call on to the listed effects, skipping empty references and choosing by active
 * state, type or both.
 */
#include "game/combat/StatusEffectControl.h"

#include "engine/core/Time.h"

namespace game::combat {

void StatusEffectControl::Init(Entity* entity) {
    for (auto& e : statusEffects)
        if (e) e->Init(entity);
}

void StatusEffectControl::CheckDamage(DamageInfo& damageInfo) {
    // Changes accumulate because the effects share one record: two base effects with multiplier
    // 0.5 turn damage 8 into 2.
    for (auto& e : statusEffects)
        if (e && e->IsActive) e->CheckDamage(damageInfo);
    // Activating after the loop means an inactive Damage effect leaves the hit that switches it on
    // unchanged and acts only from the next one.
    Activate(StatusEffectType::Damage);
}

bool StatusEffectControl::HasActive(StatusEffectType type) const {
    for (const auto& e : statusEffects)
        if (e && e->IsActive && e->Type == type) return true;
    return false;
}

void StatusEffectControl::Activate(StatusEffectType type) {
    // Effects that are already active get the call again, so an Activate override must cope with
    // repeats.
    for (auto& e : statusEffects)
        if (e && e->Type == type) e->Activate();
}

void StatusEffectControl::Deactivate(StatusEffectType type) {
    for (auto& e : statusEffects)
        if (e && e->Type == type) e->Deactivate();
}

void StatusEffectControl::OnUpdate() {
    const float dt = engine::Time::Delta();
    for (auto& e : statusEffects)
        if (e && e->IsActive) e->UpdateState(dt);
}

}  // namespace game::combat
