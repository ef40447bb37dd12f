/*
 * Runs the store's review flow as routines in two stages, first obtaining a ticket and then
 * launching with it. StartSystem fetches the ticket ahead of time, and RateAndReview uses it or
 * requests one on the spot. The manager pointer is shared by all instances, while each instance
 * keeps its own ticket.
 */
#include "game/options/AppRating.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace game::options {

void AppRating::StartSystem() {
    _reviewManager = &engine::services::Services::StoreReview();
    _routine = StartRoutine(InitReview());
}

void AppRating::RateAndReview() { StartRoutine(LaunchReview()); }

engine::Routine AppRating::InitReview() {
    // LaunchReview can lead here without StartSystem having run, so the manager is fetched on
    // demand.
    if (!_reviewManager) _reviewManager = &engine::services::Services::StoreReview();
    engine::services::ReviewFlowRequest request = _reviewManager->RequestReviewFlow();
    co_await request.Wait();
    if (request.ErrorCode() != engine::services::ReviewFlowRequest::kNoError || !request.Info()) {
        engine::Log().info("Store review: the review flow was refused, error code {}", request.ErrorCode());
        co_return;
    }
    engine::Log().info("Store review: review flow ready, error code {}", request.ErrorCode());
    isInit = true;
    _playReviewInfo = request.Info();
}

engine::Routine AppRating::LaunchReview() {
    if (!_playReviewInfo) {
        // Ends the request begun by StartSystem so that it does not run alongside the one awaited
        // below.
        if (_routine) StopRoutine(_routine);
        _routine = {};
        co_await InitReview();
        if (!_playReviewInfo) co_return;
    }
    engine::services::ServiceCall launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    co_await launch.Wait();
    // isInit stays true after this, so HasReviewInfo is what tells whether a ticket is held.
    _playReviewInfo.reset();
}

void AppRating::Describe(engine::data::Fields<AppRating>& f) {
    f("isInit", &AppRating::isInit);
    f.Method("RateAndReview", &AppRating::RateAndReview);
}

}  // namespace game::options
