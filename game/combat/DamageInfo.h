#pragma once
// One hit, copied by value wherever it goes: a routine that fills in its point and direction
// changes only its own copy.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/ContentTypes.h"
#include "engine/physics/PhysicsTypes.h"

#include <glm/vec3.hpp>

#include <string>

namespace game::combat {

class IDamageable;

struct DamageInfo {
    float Damage = 0.0f;
    float Force = 0.0f;
    engine::physics::ForceMode ForceMode = engine::physics::ForceMode::Force;
    glm::vec3 Point{0.0f};
    glm::vec3 Direction{0.0f};  // not normalised
    // Who dealt the hit; never authored, set at run time by the dealer. Reads absent once destroyed.
    engine::Ref<engine::Component> Owner;

    void Init(IDamageable* owner);
    IDamageable* OwnerDamageable() const;
    std::string ToString() const;

    // Authored on the dealers' templates: what the hit does. Point, direction and owner are filled
    // in when it is dealt.
    static void Describe(engine::data::Fields<DamageInfo>& f) {
        f("Damage", &DamageInfo::Damage)("Force", &DamageInfo::Force)("ForceMode", &DamageInfo::ForceMode);
    }
};

}  // namespace game::combat
