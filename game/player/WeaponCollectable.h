#pragma once
// A gun lying in the level: the player's WeaponReceiver equips WeaponTemplate and hides the pickup.
#include "engine/core/Object.h"
#include "engine/data/Fields.h"

namespace game::player {

class WeaponCollectable : public engine::Component {
public:
    engine::data::TemplateRef WeaponTemplate;

    void Hide() { GetObject().SetActive(false); }

    static void Describe(engine::data::Fields<WeaponCollectable>& f) {
        f.Required("WeaponTemplate", &WeaponCollectable::WeaponTemplate);
        f.Method("Hide", &WeaponCollectable::Hide);
    }
};

}  // namespace game::player
