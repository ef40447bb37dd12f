/*
 * Ties the screen's opening and closing to the game's pause and resume notifications, from
 * creation until destruction resets both subscriptions.
 */
#include "game/ui/PauseView.h"

#include "game/flow/GameManager.h"

namespace game::ui {

void PauseView::OnCreate() {
    _pause = engine::Subscription::Make<&View::Open>(flow::GameManager::OnPause(), static_cast<View*>(this));
    _unpause = engine::Subscription::Make<&View::Close>(flow::GameManager::OnUnpause(), static_cast<View*>(this));
    View::OnCreate();
}

void PauseView::OnDestroy() {
    _pause.Reset();
    _unpause.Reset();
}

}  // namespace game::ui
