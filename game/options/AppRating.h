#pragma once
// The wrapper of the store's in-app review service. StartSystem takes the store's review manager
// and starts InitReview, which asks the store for a review flow: on success the ticket is kept
// and isInit goes true; on an error nothing changes (the error code goes to the log only).
// LaunchReview shows the store's flow with the kept ticket, first asking for one if there is none
// (a ticket serves one launch).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/services/StoreReviewService.h"
#include "game/core/RunField.h"

#include <optional>

namespace game::options {

struct AppRatingRun {
    engine::services::StoreReviewService* reviewManager = nullptr;
};

class AppRating final : public engine::Component {
public:
    bool isInit = false;

    void StartSystem();
    void RateAndReview();
    engine::Routine InitReview();
    engine::Routine LaunchReview();

    bool HasReviewInfo() const { return _playReviewInfo.has_value(); }

    static void Describe(engine::data::Fields<AppRating>& f);

private:
    static inline core::RunField<AppRatingRun, engine::services::StoreReviewService*, &AppRatingRun::reviewManager> _reviewManager;
    std::optional<engine::services::ReviewInfo> _playReviewInfo;
    engine::RoutineId _routine;
};

}  // namespace game::options
