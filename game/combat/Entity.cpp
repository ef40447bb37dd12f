/*
 * Stores an entity's health, announces changes to it, and runs hits through the status effects
 * before the base class applies them.
 */
#include "game/combat/Entity.h"

namespace game::combat {

void Entity::SetHealth(float value) {
    health = value;
    OnChangedHealth.Raise();
}

bool Entity::TryDamage(DamageInfo damageInfo, float& releasedDamage) {
    // damageInfo is this call's own copy, so the effects alter what the base class receives but
    // not the caller's record.
    if (StatusEffectControl* control = statusEffectControl.Get()) control->CheckDamage(damageInfo);
    return Damageable::TryDamage(damageInfo, releasedDamage);
}

void Entity::Resurrect() {
    // Health listeners run before the Common effects are activated; OnResurrect listeners run
    // after both steps.
    SetHealth(maxHeath);
    if (StatusEffectControl* control = statusEffectControl.Get()) control->Activate(StatusEffectType::Common);
    OnResurrect.Raise();
}

void Entity::OnCreate() {
    if (!Transform) Transform = &GetTransform();
    if (StatusEffectControl* control = statusEffectControl.Get()) control->Init(this);
}

}  // namespace game::combat
