/*
 * A press grants nothing and changes no game state; it leaves an error line instead.
 */
#include "game/ui/RewardingGetRandomWeaponButton.h"

#include "engine/core/Log.h"

namespace game::ui {

void RewardingGetRandomWeaponButton::Action() {
    engine::Log().error("RewardingGetRandomWeaponButton: not implemented; the in-game screen offers the random weapon");
}

}  // namespace game::ui
