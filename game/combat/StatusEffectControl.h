#pragma once
// The ordered status effects of one entity: every incoming hit passes through the active ones in
// list order, then switches on the Damage-type effects. Active effects tick every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/combat/StatusEffect.h"

#include <vector>

namespace game::combat {

class StatusEffectControl : public engine::Component {
public:
    std::vector<engine::Ref<StatusEffect>> statusEffects;

    void Init(Entity* entity);
    void CheckDamage(DamageInfo& damageInfo);
    bool HasActive(StatusEffectType type) const;
    void Activate(StatusEffectType type);
    void Deactivate(StatusEffectType type);

    void OnUpdate() override;

    static void Describe(engine::data::Fields<StatusEffectControl>& f) {
        f("statusEffects", &StatusEffectControl::statusEffects);
    }
};

}  // namespace game::combat
