#pragma once
// The rating screen: a row of stars, "later" and "submit". The star buttons light the stars up to
// the one pressed (content binds them to OnClick_Star with their numbers 1, 2, 3 ...). Submitting
// four or more stars hands the player to the store's review flow through the checker that opened
// the screen (which closes it); fewer only close it. Either way "review_send" {stars} goes to
// analytics. "Later" closes the screen and reports nothing.
//
// Init must come before a submit: without a checker a high rating only closes the screen (and the
// event is still sent), with a line in the log.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ui/RateStarItem.h"
#include "game/ui/View.h"

#include <vector>

namespace game::ui {

class ReviewChecker;

class RateView final : public View {
public:
    std::vector<engine::Ref<RateStarItem>> starItems;

    // The checker lives in the same scene as the screen.
    void Init(ui::ReviewChecker* reviewChecker) { _reviewChecker = reviewChecker; }
    void OnClick_Star(int starCount);
    void OnClick_Later();
    void OnClick_Submit();
    int GetStars() const;

    static void Describe(engine::data::Fields<RateView>& f);

private:
    ui::ReviewChecker* _reviewChecker = nullptr;
};

}  // namespace game::ui
