/*
 * Runs the rating prompt from scene start to store flow. OnStart applies the skip and the date
 * test, then ReviewRoutine waits for the rating service and opens the view. The view is handed
 * this checker, and its submit comes back through Request.
 */
#include "game/ui/ReviewChecker.h"

#include "engine/core/Log.h"
#include "game/core/AppManager.h"

namespace game::ui {

using core::AppManager;

void ReviewChecker::OnStart() {
    // The counter is static, so checkers in later scenes share it: the first OnStart raises it to
    // 1 and stops, the next goes on.
    if (_skip <= 0) {
        ++_skip;
        return;
    }
    if (!IsTimeToAsk(engine::LocalDateTime::Now())) return;
    if (!appRating || !rateView) {
        engine::Log().error("ReviewChecker on '{}': appRating and rateView must both be set", GetObject().Name());
        return;
    }
    appRating->StartSystem();
    StartRoutine(ReviewRoutine());
}

bool ReviewChecker::IsTimeToAsk(const engine::LocalDateTime& now) const {
    engine::Log().info("1");
    if (AppManager::WithReview()) return false;
    engine::Log().info("2");
    const auto firstLaunch = AppManager::FirstLaunchDate();
    if (!firstLaunch) return false;
    engine::Log().info("3");
    // With viewSeconds at 86400, a prompt 3600 seconds ago fails here, while one exactly 86400
    // seconds ago passes.
    if (const auto last = AppManager::LastReviewRequestDate(); last && engine::ElapsedSeconds(*last, now) < viewSeconds)
        return false;
    engine::Log().info("4");
    return engine::ElapsedSeconds(*firstLaunch, now) >= viewSeconds;
}

// Polls every 0.1 seconds without a time limit. The date is stored only after the wait, so a
// service that never gets ready does not count as a prompt.
engine::Routine ReviewChecker::ReviewRoutine() {
    while (!appRating || !appRating->isInit) co_await engine::Seconds{0.1f};
    OpenRateView();
    AppManager::SetLastReviewRequestDate(engine::LocalDateTime::Now());
}

void ReviewChecker::Request() {
    if (isRequested) return;
    isRequested = true;
    // The routine is started on the rating component, not on this checker.
    if (options::AppRating* rating = appRating.Get()) rating->StartRoutine(rating->LaunchReview());
    if (ui::RateView* view = rateView.Get()) view->Close();
}

void ReviewChecker::OpenRateView() {
    ui::RateView* view = rateView.Get();
    if (!view) return;
    view->Init(this);
    view->Open();
}

void ReviewChecker::Describe(engine::data::Fields<ReviewChecker>& f) {
    f("viewSeconds", &ReviewChecker::viewSeconds)("requestSeconds", &ReviewChecker::requestSeconds)(
        "rateView", &ReviewChecker::rateView)("appRating", &ReviewChecker::appRating);
    f.Method("OpenRateView", &ReviewChecker::OpenRateView).Method("Request", &ReviewChecker::Request);
}

}  // namespace game::ui
