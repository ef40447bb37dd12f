/*
 * Chooses between pausing and resuming by the current time scale, keeping no state of its own.
 */
#include "game/ui/PauseButton.h"

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

namespace game::ui {

void PauseButton::Action() {
    if (engine::Time::Scale() != 0.0f)
        flow::GameManager::Pause();
    else
        flow::GameManager::Unpause();
}

}  // namespace game::ui
