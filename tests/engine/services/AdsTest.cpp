/*
 * Drives the ad services and the service registry without a world: requests go in, and their
 * answers come back through a queue that the test pumps by hand, never inside the request itself.
 * The desktop ads run on real time, so their tests poll the queue until a condition holds, while
 * the scripted ads answer at the next pump. With no card to close, a desktop video completes by
 * itself once its duration has passed. A queue is declared before the service that posts to it, so
 * that it outlives the service. The last test swaps the globally installed services and checks
 * that each scope restores them.
 */
#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAds.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {
using engine::services::DesktopAds;
using engine::services::MainThreadQueue;
using engine::services::Services;
using engine::services::testing::ScriptedAds;
using namespace std::chrono_literals;

// Tests the condition before each pump and once more at the end, so it must be free of side
// effects. After 5 s it gives up and returns false instead of hanging.
bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.Pump();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(DesktopAds, ARewardedVideoLoadsPlaysAndCompletesWithTrueThenTheNextOneLoads) {
    MainThreadQueue queue;
    DesktopAds ads({.loadDelay = 30ms, .showDuration = 300ms}, queue);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.Initialize();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "loading takes the load delay";
    ASSERT_TRUE(PumpUntil(queue, [&] { return ads.IsRewardedVideoAvailable(); }));

    std::vector<bool> outcomes;
    ads.ShowRewardedVideo([&](bool watched) { outcomes.push_back(watched); });
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "one video at a time";
    // This pump comes right after the request, far inside the 300 ms the video lasts, so an answer
    // here could only be premature.
    queue.Pump();
    EXPECT_TRUE(outcomes.empty()) << "completes only after the video has played";
    ASSERT_TRUE(PumpUntil(queue, [&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(PumpUntil(queue, [&] { return ads.IsRewardedVideoAvailable(); }));
}

TEST(DesktopAds, AskingWhileNothingIsReadyCompletesWithFalseAtTheNextPumpNotInsideTheCall) {
    MainThreadQueue queue;
    // The load delay is longer than the 5 s limit of the polling helper, so no ad can become ready
    // while this test waits.
    DesktopAds ads({.loadDelay = 10s, .showDuration = 10ms}, queue);
    ads.Initialize();
    std::optional<bool> outcome;
    ads.ShowRewardedVideo([&](bool watched) { outcome = watched; });
    // This checks that the optional is empty, meaning no answer yet; after the pump it has to hold
    // an actual false.
    EXPECT_FALSE(outcome);
    queue.Pump();
    EXPECT_EQ(outcome, false);

    bool closed = false;
    ads.ShowInterstitial([&] { closed = true; });
    EXPECT_TRUE(PumpUntil(queue, [&] { return closed; }));
    EXPECT_NO_THROW(ads.ShowInterstitial());
}

TEST(DesktopAds, DeliveriesOfADestroyedServiceAreDropped) {
    MainThreadQueue queue;
    bool called = false;
    {
        DesktopAds ads({.loadDelay = 1ms, .showDuration = 1ms}, queue);
        ads.Initialize();
        // Nothing pumps before the scope ends, so the service is destroyed with this answer still
        // owed. The flag lives outside the scope, so a late call would be seen.
        ads.ShowInterstitial([&] { called = true; });
    }
    // Every delivery still queued comes due and is pumped; none may reach the caller.
    EXPECT_TRUE(PumpUntil(queue, [&] { return queue.Pending() == 0; }));
    EXPECT_FALSE(called);
}

TEST(ScriptedAds, PlaysTheScriptedOutcomesInOrderThenTheDefaultAndRefusesWhenUnavailable) {
    MainThreadQueue queue;
    ScriptedAds ads(queue);
    ads.ScriptRewarded({true, false});
    std::vector<bool> outcomes;
    const auto show = [&] { ads.ShowRewardedVideo([&](bool w) { outcomes.push_back(w); }); };
    // Four requests: the first takes the scripted true, the second is refused with false, the
    // third takes the scripted false and the fourth gets the default, false. Availability counts
    // when the request is made, since all four are delivered by one pump after the switch is back
    // on.
    show();
    ads.SetRewardedAvailable(false);
    show();  // unavailable: false, script untouched
    ads.SetRewardedAvailable(true);
    show();
    show();  // script used up: the default
    EXPECT_TRUE(outcomes.empty()) << "delivered through the queue";
    queue.Pump();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(ads.RewardedRequests(), 4);
    EXPECT_EQ(ads.OutcomesLeft(), 0u);
    ads.ShowInterstitial();
    EXPECT_EQ(ads.InterstitialCount(), 1);
}

// The random-gun offer asks for its videos in play.
TEST(ScriptedAds, AVideoAndItsAnswerTakeNothingFromTheHeap) {
    MainThreadQueue queue;
    ScriptedAds ads(ScriptedAds::Mode::Watch, queue);
    ads.ScriptRewarded({false});
    std::vector<bool> outcomes;
    // Room is set aside up front so that recording an answer cannot allocate and spoil the count.
    outcomes.reserve(4);
    // A warm-up round: it uses up the scripted false and lets first-use allocations happen before
    // counting starts. The measured video then gets the default of Watch mode, true.
    ads.ShowRewardedVideo([&outcomes](bool w) { outcomes.push_back(w); });
    queue.Pump();
    // Without the counter installed, a difference of 0 would prove nothing.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    const std::uint64_t before = engine::AllocationCounter::ThisThread();
    ads.ShowRewardedVideo([&outcomes](bool w) { outcomes.push_back(w); });
    queue.Pump();
    EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 0u);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

TEST(Services, StandInsAreHarmlessAndAScopePutsBackWhatWasInstalled) {
    engine::LogCapture log;
    MainThreadQueue::Main().Clear();
    EXPECT_FALSE(Services::Ads().IsRewardedVideoAvailable());
    std::optional<bool> outcome;
    Services::Ads().ShowRewardedVideo([&](bool w) { outcome = w; });
    MainThreadQueue::Main().Pump();
    EXPECT_EQ(outcome, false);
    EXPECT_NO_THROW(Services::Analytics().Report("dropped", {{"level", 1}}));
    EXPECT_FALSE(Services::RemoteConfig().CheckConnection().Succeeded());
    EXPECT_EQ(Services::RemoteConfig().GetFloat("shop_foot_price_factor", 1.0f), 1.0f);
    EXPECT_FALSE(Services::RemoteConfig().InitializeCore().Succeeded());

    engine::services::testing::RecordingAnalytics recorder;
    ScriptedAds ads;
    // Taken before anything is installed, so the address can be compared inside and after the
    // scopes.
    engine::services::AdService* standIn = &Services::Ads();
    {
        Services::Scope scope(nullptr, &recorder, &ads);
        Services::Analytics().Report("kept");
        EXPECT_EQ(&Services::Ads(), &ads);
        {
            Services::Scope inner(nullptr, nullptr, nullptr);
            EXPECT_EQ(&Services::Ads(), standIn);
        }
        EXPECT_EQ(&Services::Ads(), &ads);
    }
    EXPECT_EQ(&Services::Ads(), standIn);
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"kept"});
}

}  // namespace
