/*
 * A press passes the reload on to the world's scene manager.
 */
#include "game/ui/RestartButton.h"

#include "engine/core/World.h"

namespace game::ui {

void RestartButton::Action() { engine::World::Require().Scenes().ReloadActiveScene(); }

}  // namespace game::ui
