#pragma once
// Decides when a scene starts whether to ask the player for a rating. The first check of each
// run is skipped; after that the prompt comes when the player has not reviewed
// (WithReview), the first launch is at least viewSeconds ago and so is the last prompt, if any.
// Then the store review service is prepared (appRating) and, once it is ready, rateView opens
// and the prompt's date is stored. Progress of the check goes to the log as "1" .. "4".
#include "engine/core/Component.h"
#include "engine/core/Culture.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "game/core/RunField.h"
#include "game/options/AppRating.h"
#include "game/ui/RateView.h"

namespace game::ui {

struct ReviewCheckerRun {
    int skip = 0;
};

class ReviewChecker final : public engine::Component {
public:
    int viewSeconds = 0;
    int requestSeconds = 0;  // authored, read by nothing
    engine::Ref<ui::RateView> rateView;
    engine::Ref<options::AppRating> appRating;
    bool isRequested = false;

    void OnStart() override;
    // The date test of a check made at `now` (the first-check skip aside); logs its steps.
    bool IsTimeToAsk(const engine::LocalDateTime& now) const;
    // Hands the player to the store's flow once per checker and closes the screen.
    void Request();
    // Opens the screen ready for a submit.
    void OpenRateView();

    static void Describe(engine::data::Fields<ReviewChecker>& f);

private:
    engine::Routine ReviewRoutine();
    static inline core::RunField<ReviewCheckerRun, int, &ReviewCheckerRun::skip> _skip;
};

}  // namespace game::ui
