#pragma once
// A living damage receiver with a stored health and maximum: the player derives from it and every
// enemy carries one. Hits pass through the optional status effects before they are applied.
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/combat/Damageable.h"
#include "game/combat/StatusEffectControl.h"

#include <glm/vec3.hpp>

namespace game::combat {

class Entity : public Damageable {
public:
    engine::Transform* Transform = nullptr;  // the entity's own transform, for readers such as the AI
    glm::vec3 CenterOfsset{0.0f};
    engine::Ref<StatusEffectControl> statusEffectControl;
    float maxHeath = 0.0f;
    float health = 0.0f;  // authored starting health; nothing copies the maximum into it
    engine::Notification<> OnChangedHealth;
    engine::Notification<> OnResurrect;

    float Health() const override { return health; }
    void SetHealth(float value) override;
    float MaxHealth() const { return maxHeath; }
    float HealthPercent() const { return health / maxHeath; }
    glm::vec3 Position() const { return GetTransform().Position(); }
    glm::vec3 Center() const { return Position() + CenterOfsset; }

    bool TryDamage(DamageInfo damageInfo, float& releasedDamage) override;
    virtual void Resurrect();

    // Authoring default: the entity reads its own transform.
    void OnReset() { Transform = &GetTransform(); }
    void OnCreate() override;

    static void Describe(engine::data::Fields<Entity>& f) {
        f.Base<Damageable>();
        f("CenterOfsset", &Entity::CenterOfsset)("statusEffectControl", &Entity::statusEffectControl)(
            "maxHeath", &Entity::maxHeath)("health", &Entity::health);
        f.Method("Resurrect", &Entity::Resurrect);
    }
};

}  // namespace game::combat
