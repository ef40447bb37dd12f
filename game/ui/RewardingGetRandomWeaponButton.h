#pragma once
// Declared for templates without an effect of its own: the random-weapon offer is the in-game
// screen's. Pressing it only logs that it does nothing.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class RewardingGetRandomWeaponButton final : public ActionButton {
public:
    void Action() override;
    static void Describe(engine::data::Fields<RewardingGetRandomWeaponButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
