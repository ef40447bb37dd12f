/*
 * Changes the level records in place before asking for the reload, so that the rebuilt screens
 * read the new values.
 */
#include "game/ui/OpenAllLevelsButton.h"

#include "engine/core/World.h"
#include "game/flow/LevelManager.h"

namespace game::ui {

void OpenAllLevelsButton::Action() {
    for (flow::LevelInfo& level : flow::LevelManager::Levels()) {
        level.SetIsOpened(true);
        level.SetStars(3);
    }
    engine::World::Require().Scenes().ReloadActiveScene();
}

}  // namespace game::ui
