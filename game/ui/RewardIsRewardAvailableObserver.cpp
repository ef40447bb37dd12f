/*
 * Asks the ad service every frame and copies its answer onto the button, if one is set.
 */
#include "game/ui/RewardIsRewardAvailableObserver.h"

#include "engine/services/Services.h"

namespace game::ui {

void RewardIsRewardAvailableObserver::OnUpdate() {
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(engine::services::Services::Ads().IsRewardedVideoAvailable());
}

}  // namespace game::ui
