// The rating prompt: when the checker asks, the store service behind it, and the rate screen.
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedStoreReview.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/core/AppManager.h"
#include "game/options/AppRating.h"
#include "game/ui/RateView.h"
#include "game/ui/ReviewChecker.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using engine::LocalDateTime;
using game::core::AppManager;
using game::options::AppRating;
using game::ui::ReviewChecker;
using game::ui::RateStarItem;
using game::ui::RateView;

namespace {

// Takes the rating prompt through its whole path against a scripted store service. A ReviewChecker
// compares the dates kept by AppManager, waits until its AppRating is ready, then opens the
// RateView, whose submit button records an event and, for a high rating, launches the store's own
// prompt. The service answers through a queue that the world's steps empty, so results appear only
// after stepping. The first check of a run is skipped, so tests that expect a prompt make two
// checkers. SecondsBefore() places the dates at exact distances from a given time.
LocalDateTime SecondsBefore(const LocalDateTime& t, int seconds) {
    return LocalDateTime::FromTimePoint(t.ToTimePoint() - std::chrono::seconds(seconds));
}

// Each test gets a new fixture with its own store and world, so stored dates and the skipped first
// check do not carry over from one test to the next.
class RatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pump has to be one of the world's systems, or world.Step() would leave the answers
        // waiting in the queue.
        world.AddSystem(&pump);
    }

    // The rate screen: five stars, each with its lit image.
    RateView* MakeRateView() {
        engine::Object* root = world.CreateObject("RateView");
        // Kept inactive while it is put together, so that the creation hooks run only at the last
        // SetActive, with all five stars in the list.
        root->SetActive(false);
        engine::Object* content = world.CreateObject("Content", &root->GetTransform());
        auto* view = root->AddComponent<RateView>();
        // OnReset() takes the first child as the content, so the Content object has to exist by
        // now.
        view->OnReset();
        for (int i = 0; i < 5; ++i) {
            engine::Object* star = world.CreateObject("Star", &content->GetTransform());
            engine::Object* lit = world.CreateObject("Lit", &star->GetTransform());
            lit->SetActive(false);
            auto* item = star->AddComponent<RateStarItem>();
            item->render = lit;
            // The order matters: starItems[0] is the star that OnClick_Star(1) lights.
            view->starItems.emplace_back(item);
        }
        root->SetActive(true);
        return view;
    }

    // A checker as a scene holds it; its check runs before its first frame.
    ReviewChecker* MakeChecker(RateView* view, int viewSeconds = 600) {
        engine::Object* o = world.CreateObject("ReviewChecker");
        // The checker looks at its fields when it starts, so the object stays inactive until the
        // view, the rating and viewSeconds are set.
        o->SetActive(false);
        auto* rating = o->AddComponent<AppRating>();
        auto* checker = o->AddComponent<ReviewChecker>();
        checker->viewSeconds = viewSeconds;
        checker->rateView = view;
        checker->appRating = rating;
        o->SetActive(true);
        return checker;
    }

    // Satisfies every date condition for the default 600 seconds: the first launch lies 3600
    // seconds back and no prompt was ever made. Call it before the checker's first frame.
    void AllowPrompt() {
        AppManager::SetFirstLaunchDate(SecondsBefore(LocalDateTime::Now(), 3600));
        AppManager::SetLastReviewRequestDate(std::nullopt);
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    // The pump and the scripted service both hold this queue, so it is declared before them and
    // destroyed after them.
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::testing::ScriptedStoreReview storeReview{queue};
    engine::services::Services::StoreReviewScope storeReviewScope{&storeReview};
    engine::services::testing::RecordingAnalytics analytics;
    engine::services::Services::Scope services{nullptr, &analytics, nullptr};
    // Declared last and so destroyed first, while the pump it was given, the services and the
    // store still exist.
    test::TestWorld world;
};

TEST_F(RatingTest, TheFirstCheckOfARunIsSkippedAndTheNextOnePromptsOnceTheStoreIsReady) {
    AllowPrompt();
    engine::LogCapture log;
    RateView* view = MakeRateView();
    MakeChecker(view);
    // The second checker needs only 13 frames to open the screen, so 30 quiet frames show that
    // this check was dropped and not merely delayed.
    world.Step(30);
    EXPECT_EQ(storeReview.Requests(), 0);
    // The checker logs a number as it reaches each condition; without a "1" it did not reach even
    // the first.
    EXPECT_FALSE(log.Contains("1"));
    EXPECT_FALSE(view->IsOpened());

    // The skip counts per run and not per checker, so a new checker in the same world does ask.
    ReviewChecker* second = MakeChecker(view);
    world.Step();
    EXPECT_EQ(storeReview.Requests(), 1);
    const std::vector<std::string> lines = log.Lines();
    for (const char* step : {"1", "2", "3", "4"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), step), lines.end()) << step;
    EXPECT_FALSE(view->IsOpened());  // the store has not answered yet
    // The date is stored when the screen opens, not when the store is asked.
    EXPECT_FALSE(AppManager::LastReviewRequestDate());

    // One second of slack, so that a stored date cut to whole seconds still passes the comparison.
    const LocalDateTime before = SecondsBefore(LocalDateTime::Now(), 1);
    world.Step(12);  // the poll looks every 0.1 s
    EXPECT_TRUE(second->appRating->isInit);
    EXPECT_TRUE(view->IsOpened());
    ASSERT_TRUE(AppManager::LastReviewRequestDate());
    EXPECT_GE(*AppManager::LastReviewRequestDate(), before);
    EXPECT_TRUE(log.Contains("error code 0"));
}

// Calls IsTimeToAsk() directly with a fixed time, so the results depend on neither the clock nor
// the store service. Both limits include their edge: 600 seconds is enough, 599 is not.
TEST_F(RatingTest, DateConditionsAtTheirBoundaries) {
    const LocalDateTime now{2026, 6, 1, 12, 0, 0, 0};
    struct Case {
        const char* name;
        bool withReview;
        int firstLaunchAgo;  // -1: none
        int lastRequestAgo;  // -1: none
        bool asks;
        // The number logged last tells which condition ended the check: 1 already reviewed, 2 no
        // first launch, 3 last prompt too recent, 4 first launch too recent. An accepted case ends
        // on 4 as well, so asks has to be compared too.
        const char* lastStep;
    };
    const Case cases[] = {
        {"already reviewed", true, 3600, -1, false, "1"},
        {"no first launch", false, -1, -1, false, "2"},
        {"first launch exactly viewSeconds ago", false, 600, -1, true, "4"},
        {"first launch a second short", false, 599, -1, false, "4"},
        {"last prompt exactly viewSeconds ago", false, 3600, 600, true, "4"},
        {"last prompt a second short", false, 3600, 599, false, "3"},
        {"last prompt five minutes ago", false, 3600, 300, false, "3"},
        {"last prompt fifteen minutes ago", false, 3600, 900, true, "4"},
    };
    RateView* view = MakeRateView();
    ReviewChecker* checker = MakeChecker(view, 600);  // the run's first check: skipped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three stored values are written for each case, so none is left over from the case
        // before.
        AppManager::SetWithReview(c.withReview);
        AppManager::SetFirstLaunchDate(c.firstLaunchAgo < 0 ? std::nullopt : std::optional(SecondsBefore(now, c.firstLaunchAgo)));
        AppManager::SetLastReviewRequestDate(c.lastRequestAgo < 0 ? std::nullopt
                                                                  : std::optional(SecondsBefore(now, c.lastRequestAgo)));
        // A new capture per case, so the last line belongs to this call.
        engine::LogCapture log;
        EXPECT_EQ(checker->IsTimeToAsk(now), c.asks);
        // An assertion that stops the test, because back() on an empty list is undefined.
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().back(), c.lastStep);
    }
}

TEST_F(RatingTest, AStoreThatRefusesNeverPrompts) {
    AllowPrompt();
    // Set before the checkers are made, so that the only request already meets the refusal.
    storeReview.refuseWith = 3;
    engine::LogCapture log;
    RateView* view = MakeRateView();
    MakeChecker(view);
    ReviewChecker* checker = MakeChecker(view);
    world.Step(180);
    // Still one request after 180 frames: a refusal is not retried.
    EXPECT_EQ(storeReview.Requests(), 1);
    EXPECT_FALSE(checker->appRating->isInit);
    EXPECT_FALSE(view->IsOpened());
    // A refused request does not count as a prompt, so no date is stored that would hold back the
    // next check.
    EXPECT_FALSE(AppManager::LastReviewRequestDate());
    EXPECT_TRUE(log.Contains("error code 3"));
}

TEST_F(RatingTest, StarsLightUpToThePressedOne) {
    RateView* view = MakeRateView();
    view->OnClick_Star(3);
    EXPECT_EQ(view->GetStars(), 3);
    // A lower star puts out the higher ones: after 3, pressing 1 leaves only starItems[0] lit.
    // Pressing 0 clears them all.
    view->OnClick_Star(1);
    EXPECT_EQ(view->GetStars(), 1);
    EXPECT_TRUE(view->starItems[0]->IsSelected());
    EXPECT_FALSE(view->starItems[1]->IsSelected());
    view->OnClick_Star(0);
    EXPECT_EQ(view->GetStars(), 0);
}

// The screen opened directly (OpenRateView) knows its checker, so a high rating reaches the store.
TEST_F(RatingTest, SubmittingFromTheScreenOpenedDirectly) {
    struct Case {
        int stars;
        std::size_t launches;
    };
    // Four stars is the lowest rating that launches the store's prompt. Submitting with no star
    // chosen is allowed and reports 0.
    for (const Case c : {Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.stars);
        analytics.Clear();
        RateView* view = MakeRateView();
        ReviewChecker* checker = MakeChecker(view);
        // The service is shared by all four cases and keeps its launches, so each case counts the
        // difference; the analytics record is cleared instead.
        const std::size_t launchedBefore = storeReview.Launched().size();
        // Opens the screen without the date check, which is why a single checker is enough here.
        checker->OpenRateView();
        ASSERT_TRUE(view->IsOpened());
        view->OnClick_Star(c.stars);
        view->OnClick_Submit();
        EXPECT_FALSE(view->IsOpened());
        // The request for a ticket and the launch that follows both pass through the queue, so
        // they need frames to finish.
        world.Step(3);
        EXPECT_EQ(storeReview.Launched().size() - launchedBefore, c.launches);
        ASSERT_EQ(analytics.Count("review_send"), 1u);
        const auto* event = analytics.Last("review_send");
        ASSERT_EQ(event->parameters.size(), 1u);
        EXPECT_EQ(event->parameters[0].name, "stars");
        // As() yields nothing for another type, so this also checks that the parameter was sent as
        // a 32-bit integer.
        ASSERT_TRUE(event->parameters[0].value.As<std::int32_t>());
        EXPECT_EQ(*event->parameters[0].value.As<std::int32_t>(), c.stars);
    }
}

TEST_F(RatingTest, LaterClosesWithoutAnEventAndARepeatedRequestIsIgnored) {
    RateView* view = MakeRateView();
    ReviewChecker* checker = MakeChecker(view);
    checker->OpenRateView();
    view->OnClick_Later();
    EXPECT_FALSE(view->IsOpened());
    EXPECT_EQ(analytics.Count("review_send"), 0u);

    checker->Request();
    // No frame passes between the two calls, so the second arrives while the first is still under
    // way.
    checker->Request();
    world.Step(5);
    EXPECT_EQ(storeReview.Requests(), 1);  // no ticket yet: the launch asked for one
    EXPECT_EQ(storeReview.Launched().size(), 1u);
    EXPECT_FALSE(checker->appRating->HasReviewInfo());  // a ticket serves one launch
}

}  // namespace
