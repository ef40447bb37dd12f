// The desktop advertising overlay as the game meets it: loading delays, the card, its buttons,
// the outcome of each show, and when the callbacks arrive.
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/PointerState.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/LaterFrame.h"
#include "engine/services/ScriptedAds.h"
#include "engine/services/ServicePump.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace {
using engine::Time;
using engine::services::AdKind;
using engine::services::AdOverlay;
using engine::services::DesktopAds;
using engine::services::MainThreadQueue;
using engine::services::ScriptedAds;
using engine::services::ServicePump;
using namespace std::chrono_literals;

// The answer a rewarded show gave, with the frame count at the moment the callback ran. A test
// compares that frame with the one it closed the card on, to show that the answer came later and
// not from inside the close.
struct Outcome {
    bool watched;
    std::uint64_t frame;
};

// Runs DesktopAds on a world whose frames last 0.25 s. With the delays given to `ads`, a load of
// 300 ms is through on the second frame (0.5 s), the close button shows on the fourth frame of a
// show (1.0 s) and the video ends on the eighth (2.0 s). The step counts in the tests follow from
// these numbers, so changing the step or a delay changes them all.
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() {
        world.AddSystem(&pump);
        world.AddSystem(&ui);
        ui.SetScreenSize({1280.0f, 720.0f});
    }
    // The pump and the UI are declared after the world and so are destroyed before it. They are
    // taken out here, while they still exist, so the world is not left holding systems that are
    // gone.
    ~AdOverlayTest() override {
        world.RemoveSystem(&ui);
        world.RemoveSystem(&pump);
    }

    // Initialised and waited for until both kinds have loaded.
    void Ready() {
        ads.Initialize();
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE(services_test::StepUntil(world, [&] { return ads.IsRewardedVideoAvailable() && ads.IsInterstitialReady(); }));
    }
    std::function<void(bool)> Record() {
        return [this](bool watched) { outcomes.push_back({watched, Time::FrameCount()}); };
    }
    AdOverlay& Overlay() {
        // The overlay is looked up in the world, so this is for use after a show has begun; before
        // the first show there is none to find.
        AdOverlay* o = world.FindObjectOfType<AdOverlay>();
        EXPECT_NE(o, nullptr);
        return *o;
    }
    // A press and a release of the same pointer at the same spot, sent straight to the UI with no
    // frame between them.
    void Click(glm::vec2 at) {
        const engine::input::PointerState down{1, at, true, true};
        ui.DispatchPointers(std::span(&down, 1));
        const engine::input::PointerState up{1, at, false, false};
        ui.DispatchPointers(std::span(&up, 1));
    }

    test::TestWorld world{0.25f};
    MainThreadQueue queue;
    ServicePump pump{queue};
    engine::ui::UiSystem ui{world};
    DesktopAds ads{{.loadDelay = 300ms, .showDuration = 2000ms, .closeDelay = 1000ms}, queue};
    std::vector<Outcome> outcomes;
};

TEST_F(AdOverlayTest, ARewardedVideoPaysOnlyWhenClosedAfterPlayingToTheEndAndLeavesTheTimeScaleAlone) {
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.Initialize();
    world.Step();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "available before the load delay";
    ASSERT_TRUE(services_test::StepUntil(world, [&] { return ads.IsRewardedVideoAvailable(); }));

    Time::SetScale(0.0f);  // a paused game: the video plays on regardless
    ads.ShowRewardedVideo(Record());
    AdOverlay& overlay = Overlay();
    ASSERT_TRUE(overlay.IsShowing());
    EXPECT_EQ(overlay.Kind(), AdKind::Rewarded);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "one video at a time";

    struct Moment {
        int frames;  // of 0.25 s
        const char* counter;
        bool closeShown;
        float progress;
    };
    // The frames add up. After 2 frames 0.5 s of 2 s have played (progress 0.25) and 1.5 s are
    // left, shown as "2". After 4 frames 1 s is left, shown as "1", and the close delay of 1 s is
    // just reached. After 8 frames the video is over and the counter is empty.
    for (const Moment m : {Moment{2, "2", false, 0.25f}, Moment{2, "1", true, 0.5f}, Moment{4, "", true, 1.0f}}) {
        world.Step(m.frames);
        EXPECT_EQ(overlay.CounterText(), m.counter) << m.frames;
        EXPECT_EQ(overlay.CloseShown(), m.closeShown) << overlay.Elapsed();
        EXPECT_FLOAT_EQ(overlay.Progress(), m.progress);
    }
    EXPECT_TRUE(overlay.Ended());
    EXPECT_TRUE(outcomes.empty()) << "the end card waits to be closed";

    const std::uint64_t closedOn = Time::FrameCount();
    overlay.CloseButton()->Press();
    EXPECT_FALSE(overlay.IsShowing());
    EXPECT_TRUE(outcomes.empty()) << "called inside the close";
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "the next video loads first";
    // Five frames cover both waits: the answer put off to a later frame and the 300 ms load of the
    // next video. The time scale is still 0, so neither may depend on scaled time.
    world.Step(5);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].watched);
    EXPECT_GT(outcomes[0].frame, closedOn);
    EXPECT_EQ(Time::Scale(), 0.0f);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable()) << "loaded 1.25 s of the world's clock later";
}

// The load delay (300 ms) runs on the world's clock like the show: a first frame of 0.25 s that
// comes 400 ms of real time later finds nothing ready yet, the second does, so a run of fixed
// steps finds a video ready on the same frame however busy the machine is.
TEST_F(AdOverlayTest, AVideoLoadsOnTheWorldsClock) {
    ads.Initialize();
    std::this_thread::sleep_for(400ms);
    world.Step();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "ready by the wall's clock after 0.25 s of the world's";
    EXPECT_FALSE(ads.IsInterstitialReady());
    world.Step();
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST_F(AdOverlayTest, ClosingARewardedVideoEarlyAsksFirstHoldsTheVideoAndLosesTheReward) {
    Ready();
    ads.ShowRewardedVideo(Record());
    AdOverlay& overlay = Overlay();
    // Until the close button shows, Close() does nothing at all: it neither ends the show nor
    // raises the question.
    overlay.Close();
    EXPECT_FALSE(overlay.ConfirmShown()) << "closed before the close button showed";
    world.Step(5);
    ASSERT_TRUE(overlay.CloseShown());
    overlay.CloseButton()->Press();
    ASSERT_TRUE(overlay.ConfirmShown());
    const float held = overlay.Elapsed();
    // Had the video gone on, these four frames would have taken it from 1.25 s past its end at 2
    // s. An unchanged elapsed time therefore means it was held.
    world.Step(4);
    EXPECT_FLOAT_EQ(overlay.Elapsed(), held) << "the video ran on behind the question";
    overlay.ResumeButton()->Press();
    EXPECT_FALSE(overlay.ConfirmShown());
    world.Step();
    EXPECT_GT(overlay.Elapsed(), held);

    // Before the end of a rewarded video Close() only asks, as the button does. The show ends, and
    // the reward is lost, when the question is confirmed.
    overlay.Close();
    overlay.ConfirmCloseButton()->Press();
    EXPECT_FALSE(overlay.IsShowing());
    world.Step(3);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].watched);
}

TEST_F(AdOverlayTest, TheCardTakesEveryPointerUntilItCloses) {
    Ready();
    engine::Object* game = world.CreateObject("GameCanvas");
    game->AddComponent<engine::ui::RectTransform>();
    // A high sorting order, so the card has to come out above a game canvas that itself asks to be
    // near the top.
    game->AddComponent<engine::ui::Canvas>()->SetSortingOrder(100);
    engine::Object* area = world.CreateObject("Tap", &game->GetTransform());
    auto* rect = area->AddComponent<engine::ui::RectTransform>();
    // Anchors at opposite corners with no size delta stretch the button over its whole parent, so
    // a click anywhere would count as a tap if the card let it through.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    area->AddComponent<engine::ui::Image>();
    int taps = 0;
    struct Counter {
        int* n;
        void On() { ++*n; }
    } counter{&taps};
    area->AddComponent<engine::ui::Button>()->onClick.AddListener<&Counter::On>(&counter);
    world.Step();

    bool closed = false;
    ads.ShowInterstitial([&] { closed = true; });
    world.Step();
    // The centre of the 1280 by 720 screen and two opposite corners, 5 units in from the edges:
    // the card must cover the screen and not just its middle.
    for (glm::vec2 at : {glm::vec2(640, 360), glm::vec2(5, 5), glm::vec2(1275, 715)}) Click(at);
    EXPECT_EQ(taps, 0) << "a press went through the advertisement";

    world.Step(4);
    Overlay().Close();
    world.Step();
    EXPECT_TRUE(closed);
    // The same click as before now counts. This shows that the zero above came from the card and
    // not from a button that could not be hit.
    Click({640, 360});
    EXPECT_EQ(taps, 1);
}

TEST_F(AdOverlayTest, InterstitialsNeedALoadedAdAndOneShowAtATime) {
    // Counts the callbacks of three shows: one asked before initialising, one refused because
    // another is showing, and one really closed. A refused show still calls back, so a game
    // waiting for the advertisement to end is not left hanging.
    int closed = 0;
    const auto onClosed = [&] { ++closed; };
    ads.ShowInterstitial(onClosed);  // not initialised
    world.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.FindObjectOfType<AdOverlay>(), nullptr);

    Ready();
    ads.ShowInterstitial(onClosed);
    AdOverlay& overlay = Overlay();
    EXPECT_EQ(overlay.Kind(), AdKind::Interstitial);
    ads.ShowInterstitial(onClosed);  // refused while one shows
    // Starts empty, so the later comparison with false fails both when a reward is given and when
    // the callback never comes.
    std::optional<bool> rewarded;
    ads.ShowRewardedVideo([&](bool w) { rewarded = w; });
    world.Step();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(rewarded, false);
    EXPECT_TRUE(overlay.IsShowing());

    overlay.Close();  // the close button is not there yet
    EXPECT_TRUE(overlay.IsShowing());
    // With the frame stepped above this makes 1.25 s, past the close delay of 1 s but short of the
    // end at 2 s.
    world.Step(4);
    overlay.Close();  // before the end of the video is fine for an interstitial
    EXPECT_FALSE(overlay.IsShowing());
    EXPECT_FALSE(ads.IsInterstitialReady());
    world.Step(2);
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(ads.IsInterstitialReady()) << "loaded 0.5 s of the world's clock later";
}

// Asked from a physics step (the finish trigger), a callback would otherwise come in the same
// frame's pump.
TEST_F(AdOverlayTest, CallbacksAskedForInAPhysicsStepComeOnALaterFrame) {
    ScriptedAds scripted(ScriptedAds::Mode::Watch, queue);
    struct Asker final : engine::Component {
        ScriptedAds* ads = nullptr;
        std::uint64_t askedOn = 0;
        std::vector<std::uint64_t> deliveredOn;
        void OnPhysicsStep() override {
            // Asks once only. Zero stands for "not asked yet", which works because the frame count
            // is above 0 when the physics step runs; the test asserts this below.
            if (askedOn) return;
            askedOn = Time::FrameCount();
            ads->ShowRewardedVideo([this](bool w) {
                if (w) deliveredOn.push_back(Time::FrameCount());
            });
            ads->ShowInterstitial([this] { deliveredOn.push_back(Time::FrameCount()); });
        }
    };
    auto* asker = world.CreateObject("Asker")->AddComponent<Asker>();
    asker->ads = &scripted;
    world.Step(4);
    ASSERT_NE(asker->askedOn, 0u);
    ASSERT_EQ(asker->deliveredOn.size(), 2u);
    for (std::uint64_t f : asker->deliveredOn) EXPECT_GT(f, asker->askedOn);

    // A queue pumped by hand, without frames, still delivers at its next pump but one.
    int ran = 0;
    engine::services::PostOnLaterFrame(queue, [&] { ++ran; });
    queue.Pump();
    queue.Pump();
    EXPECT_EQ(ran, 1);
}

TEST(ScriptedAdsModes, WatchSkipAndNone) {
    struct Case {
        const char* name;
        bool available, watched;
    };
    // With "none" there is no video to offer, yet a show still answers, with false, so callers
    // need no separate path for it.
    for (const Case c : {Case{"watch", true, true}, Case{"skip", true, false}, Case{"none", false, false}}) {
        MainThreadQueue queue;
        ScriptedAds ads(*ScriptedAds::ParseMode(c.name), queue);
        EXPECT_EQ(ads.IsRewardedVideoAvailable(), c.available) << c.name;
        std::optional<bool> outcome;
        ads.ShowRewardedVideo([&](bool w) { outcome = w; });
        queue.Pump();
        EXPECT_EQ(outcome, c.watched) << c.name;
    }
    EXPECT_FALSE(ScriptedAds::ParseMode("always"));
}

}  // namespace
