/*
 * The time scale is global and outlives the scene, hence the reset before loading.
 */
#include "game/ui/ToMenuButton.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game::ui {

void ToMenuButton::Action() {
    engine::Time::SetScale(1.0f);
    engine::World::Require().Scenes().LoadScene(0);
}

}  // namespace game::ui
