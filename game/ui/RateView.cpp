/*
 * Keeps the rating in the stars themselves: OnClick_Star switches them on or off, and GetStars
 * counts the lit ones when OnClick_Submit needs a number. No separate count is stored that could
 * disagree with what the player sees.
 */
#include "game/ui/RateView.h"

#include "engine/core/Log.h"
#include "game/services/EventManager.h"
#include "game/ui/ReviewChecker.h"

namespace game::ui {

void RateView::OnClick_Star(int starCount) {
    for (std::size_t i = 0; i < starItems.size(); ++i) {
        RateStarItem* star = starItems[i].Get();
        if (!star) continue;
        // Positions count from 0 and starCount from 1: a press on star 3 lights items 0, 1 and 2
        // and clears the rest.
        if (static_cast<int>(i) < starCount)
            star->Select();
        else
            star->Unselect();
    }
}

void RateView::OnClick_Later() { Close(); }

void RateView::OnClick_Submit() {
    // Counted once, so the branch taken and the event sent use the same number.
    const int stars = GetStars();
    if (stars >= 4 && _reviewChecker) {
        _reviewChecker->Request();
    } else {
        if (stars >= 4) engine::Log().warn("RateView: {} stars submitted before Init; the store flow is not started", stars);
        Close();
    }
    services::EventManager::Send("review_send", {{"stars", stars}});
}

int RateView::GetStars() const {
    int count = 0;
    for (const engine::Ref<RateStarItem>& star : starItems)
        if (star && star->IsSelected()) ++count;
    return count;
}

void RateView::Describe(engine::data::Fields<RateView>& f) {
    f.Base<View>();
    f("starItems", &RateView::starItems);
    f.Method("OnClick_Star", &RateView::OnClick_Star)
        .Method("OnClick_Later", &RateView::OnClick_Later)
        .Method("OnClick_Submit", &RateView::OnClick_Submit);
}

}  // namespace game::ui
