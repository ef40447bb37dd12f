/*
 * Hands the current level to the level manager, or logs an error and loads nothing when there is
 * none.
 */
#include "game/ui/MenuPlayButton.h"

#include "engine/core/Log.h"
#include "game/flow/LevelManager.h"

namespace game::ui {

void MenuPlayButton::Play() {
    if (!flow::LevelManager::HasCurrentLevel()) {
        engine::Log().error("Play: the level list is empty");
        return;
    }
    flow::LevelManager::LoadLevel(flow::LevelManager::CurrentLevel());
}

}  // namespace game::ui
