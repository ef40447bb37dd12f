/*
 * Asks the level manager once, at creation, whether there is a next level, and skips the base
 * set-up if not.
 */
#include "game/ui/LoadNextLevelButton.h"

#include "engine/core/Object.h"
#include "game/flow/LevelManager.h"

namespace game::ui {

void LoadNextLevelButton::OnCreate() {
    if (flow::LevelManager::CanLoadNextLevel())
        ActionButton::OnCreate();
    else
        GetObject().SetActive(false);
}

void LoadNextLevelButton::Action() { flow::LevelManager::LoadNextLevel(); }

}  // namespace game::ui
