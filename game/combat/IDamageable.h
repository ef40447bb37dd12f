#pragma once
// Whatever can be hurt. Implemented by components (Damageable and its entities, the door).
#include "game/combat/DamageInfo.h"

namespace game::combat {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual float Health() const = 0;
    virtual void SetHealth(float health) = 0;
    // Whether the receiver accepted the hit; releasedDamage is the health actually removed.
    virtual bool TryDamage(DamageInfo damageInfo, float& releasedDamage) = 0;
};

// The object's own IDamageable component, if it carries one (parents and children not searched).
IDamageable* FindDamageable(engine::Object& object);

}  // namespace game::combat
