// Screens open and close through their guards; each action button does its one thing.
#include "engine/core/Time.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/AddCoinsButton.h"
#include "game/ui/ButtonExtensions.h"
#include "game/ui/LoadNextLevelButton.h"
#include "game/ui/OpenAllLevelsButton.h"
#include "game/ui/PauseButton.h"
#include "game/ui/RestartButton.h"
#include "game/ui/ToMenuButton.h"
#include "game/ui/View.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::flow::GameManager;
using game::flow::LevelManager;
using game::ui::View;

namespace {

// Creates screens and action buttons in code, presses them, and checks the effect on the time
// scale, the coins, the levels and the loaded scene. MakeView() connects these counters before the
// screen is activated, so an event raised during creation would be counted too. MakeButton() puts
// one action component beside a Button, and the tests press that Button as a player would. Scene
// loads take effect in later frames, so tests step the world before they look at the scene. The
// time scale is shared by all tests and is set to 1 around each.
struct Events {
    int opened = 0, closed = 0;
    void Opened() { ++opened; }
    void Closed() { ++closed; }
};

class Screens : public ::testing::Test {
protected:
    // Set before the test as well as after it, so a scale left behind by another suite cannot
    // change what a pause button does.
    void SetUp() override {
        engine::Time::SetScale(1.0f);
    }
    void TearDown() override {
        engine::Time::SetScale(1.0f);
    }

    View* MakeView(bool openStart, bool contentActive) {
        View* v = screentest::MakeScreen<View>(w, "Screen", openStart, [&](View& view) {
            // Any position other than zero would do: it makes the reset to (0, 0) during creation
            // visible.
            view.GetObject().AddComponent<engine::ui::RectTransform>()->SetAnchoredPosition({40.0f, -20.0f});
            // Runs before activation, so the content's own state can disagree with openStart when
            // the creation hook sees it.
            view.Content()->SetActive(contentActive);
            view.OnOpened.AddListener<&Events::Opened>(&events);
            view.OnClosed.AddListener<&Events::Closed>(&events);
        });
        return v;
    }

    template <class B>
    B* MakeButton() {
        engine::Object* o = w.CreateObject("Button");
        // Inactive until the Button exists and OnReset() has run, so that the creation hook finds
        // the button it connects to.
        o->SetActive(false);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Button>();
        B* b = o->AddComponent<B>();
        b->OnReset();
        o->SetActive(true);
        return b;
    }

    // Call it before making a button that depends on the current level. Number counts from 1 and
    // is the suffix of the store keys, as in LEVEL_STARS_1.
    void Levels(int count) {
        levels = std::vector<game::flow::LevelInfo>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) levels[static_cast<std::size_t>(i)].Number = i + 1;
        LevelManager::Init(levels);
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    test::TestWorld w;
    Events events;
    std::vector<game::flow::LevelInfo> levels;
};

TEST_F(Screens, CreationSetsTheOpenStateWithoutEventsAndResetsThePosition) {
    struct Case {
        bool openStart, contentActive;
    };
    // All four combinations, which show that openStart alone decides: active content is closed for
    // false, and inactive content is opened for true.
    for (Case c : {Case{false, true}, Case{false, false}, Case{true, false}, Case{true, true}}) {
        events = {};
        View* v = MakeView(c.openStart, c.contentActive);
        EXPECT_EQ(v->IsOpened(), c.openStart) << c.openStart << c.contentActive;
        EXPECT_EQ(v->GetObject().GetComponent<engine::ui::RectTransform>()->AnchoredPosition(), glm::vec2(0.0f));
        // The sum is zero only if neither counter moved.
        EXPECT_EQ(events.opened + events.closed, 0);
    }
}

TEST_F(Screens, OpenAndCloseAreGuardedAndRaiseAfterSwitching) {
    View* v = MakeView(false, true);
    struct Seen {
        View* v;
        bool openWhenRaised = false;
        // Records the state at the moment of the event, which shows that the content is switched
        // on before the listeners are called.
        void Opened() { openWhenRaised = v->IsOpened(); }
    } seen{v};
    v->OnOpened.AddListener<&Seen::Opened>(&seen);
    v->Close();
    EXPECT_EQ(events.closed, 0) << "closing a closed screen raises nothing";
    v->Open();
    // The second call finds the screen open and returns without raising, so the count stays at 1.
    v->Open();
    EXPECT_EQ(events.opened, 1);
    EXPECT_TRUE(seen.openWhenRaised);
    v->Close();
    v->Close();
    EXPECT_EQ(events.closed, 1);
    EXPECT_FALSE(v->Content()->ActiveSelf());

    // Content switched off by other code counts as closed, and no event says so.
    v->Open();
    // The view keeps no flag of its own: IsOpened() reads the content's, so a direct change is
    // seen at once but raises no event.
    v->Content()->SetActive(false);
    EXPECT_FALSE(v->IsOpened());
    EXPECT_EQ(events.closed, 1);
}

TEST_F(Screens, OpenStateIsTheContentsOwnFlagNotItsVisibility) {
    View* v = MakeView(true, true);
    // The root is now inactive, so the content is hidden on screen while its own flag is still
    // set.
    v->GetObject().SetActive(false);
    EXPECT_TRUE(v->IsOpened());
}

TEST_F(Screens, AddCoinsAddsAndARefusedChangeLeavesTheBalance) {
    game::flow::BalanceManager::SetCoins(50);
    auto* add = MakeButton<game::ui::AddCoinsButton>();
    add->coins = 25;
    add->GetButton()->Press();
    EXPECT_EQ(game::flow::BalanceManager::Coins(), 75);
    // 75 - 100 would be -25, so the whole change is refused and the balance is not cut to 0. The
    // amount is read at each press, so changing it after creation works.
    add->coins = -100;
    add->GetButton()->Press();
    EXPECT_EQ(game::flow::BalanceManager::Coins(), 75);
}

TEST_F(Screens, PauseButtonFollowsTheTimeScale) {
    auto* pause = MakeButton<game::ui::PauseButton>();
    pause->GetButton()->Press();
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    pause->GetButton()->Press();
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    // The button decides by the current scale and not by a memory of its own presses; otherwise
    // this press would pause again.
    engine::Time::SetScale(0.0f);  // frozen by something else: the button still resumes
    pause->GetButton()->Press();
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(Screens, ToMenuRestoresTheTimeScaleThenLoadsBuildIndexZero) {
    // A value no scale has here, so the last check also fails if Boot is never built.
    float scaleAtBoot = -1.0f;
    w.Scenes().SetBuildList({"Boot", "Game"});
    w.Scenes().Register("Boot", [&](engine::World&) { scaleAtBoot = engine::Time::Scale(); });
    w.Scenes().Register("Game", [](engine::World&) {});
    // Starts on index 1, so that arriving at Boot is a real change of scene.
    ASSERT_TRUE(w.Scenes().LoadSceneNow("Game"));
    auto* menu = MakeButton<game::ui::ToMenuButton>();
    GameManager::Pause();
    menu->GetButton()->Press();
    // Checked before any step: the scale is restored in the press itself, ahead of the load.
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    w.Step(2);
    EXPECT_EQ(w.ActiveScene().Name(), "Boot");
    EXPECT_EQ(scaleAtBoot, 1.0f);
}

TEST_F(Screens, RestartReloadsTheActiveSceneByItsIndex) {
    int builds = 0;
    w.Scenes().SetBuildList({"Boot", "Game"});
    w.Scenes().Register("Boot", [](engine::World&) {});
    w.Scenes().Register("Game", [&](engine::World&) { ++builds; });
    ASSERT_TRUE(w.Scenes().LoadSceneNow("Game"));
    MakeButton<game::ui::RestartButton>()->GetButton()->Press();
    w.Step(2);
    // One build from LoadSceneNow() and one from the restart.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(w.ActiveScene().BuildIndex(), 1);
}

TEST_F(Screens, NextLevelButtonLoadsTheNextAndHidesOnTheLastLevel) {
    std::vector<std::string> loads;
    w.Scenes().SetBuildList({"Boot", "0_Menu", "1_Game"});
    // The callback copies name, because the loop variable is gone by the time a scene is built.
    for (const char* name : {"Boot", "0_Menu", "1_Game"})
        w.Scenes().Register(name, [&loads, name](engine::World&) { loads.push_back(name); });
    Levels(2);
    // Position 0 of 2, so one more level follows and the button shows itself. After the press the
    // position is 1, the last.
    LevelManager::SetCurrentLevel(levels[0]);
    auto* next = MakeButton<game::ui::LoadNextLevelButton>();
    EXPECT_TRUE(next->GetObject().ActiveSelf());
    next->GetButton()->Press();
    w.Step(2);
    EXPECT_EQ(LevelManager::CurrentLevelIndex(), 1);
    // The press goes straight to the game scene and loads no menu on the way.
    EXPECT_EQ(loads, std::vector<std::string>{"1_Game"});

    // On the last level: hidden from creation on and never hooked.
    auto* last = MakeButton<game::ui::LoadNextLevelButton>();
    EXPECT_FALSE(last->GetObject().ActiveSelf());
    // The button would do nothing even if pressed, as its action was not connected.
    EXPECT_EQ(last->GetButton()->onClick.RuntimeListenerCount(), 0u);
}

TEST_F(Screens, OpenAllLevelsStoresEveryLevelOpenWithThreeStarsAndReloads) {
    int builds = 0;
    w.Scenes().SetBuildList({"0_Menu"});
    w.Scenes().Register("0_Menu", [&](engine::World&) { ++builds; });
    ASSERT_TRUE(w.Scenes().LoadSceneNow("0_Menu"));
    Levels(3);
    MakeButton<game::ui::OpenAllLevelsButton>()->GetButton()->Press();
    for (int n = 1; n <= 3; ++n) {
        // Read from the store before any step, so the values are written during the press and are
        // there when the scene is built again.
        EXPECT_EQ(store.GetInt("LEVEL_IS_OPENED_" + std::to_string(n)), 1) << n;
        EXPECT_EQ(store.GetInt("LEVEL_STARS_" + std::to_string(n)), 3) << n;
    }
    w.Step(2);
    EXPECT_EQ(builds, 2);
}

TEST_F(Screens, SetInteractableSwitchesEveryButtonAndSkipsGoneOnes) {
    auto* a = MakeButton<game::ui::PauseButton>();
    auto* b = MakeButton<game::ui::PauseButton>();
    // The null entry in the middle stands for a button that is gone; the one after it must still
    // be switched.
    std::vector<engine::Ref<engine::ui::Button>> list{a->GetButton(), nullptr, b->GetButton()};
    game::ui::ButtonExtensions::SetInteractable(list, false);
    EXPECT_FALSE(a->GetButton()->Interactable());
    EXPECT_FALSE(b->GetButton()->Interactable());
    // Unlocked, this press would pause and set the scale to 0.
    a->GetButton()->Press();
    EXPECT_EQ(engine::Time::Scale(), 1.0f) << "a locked button does nothing";
    game::ui::ButtonExtensions::SetInteractable(list, true);
    EXPECT_TRUE(a->GetButton()->Interactable());
}

TEST_F(Screens, AButtonDestroyedBeforeItsActionLeavesNoListenerBehind) {
    auto* pause = MakeButton<game::ui::PauseButton>();
    engine::ui::Button* button = pause->GetButton();
    // Destroys only the PauseButton component. The Button on the same object lives on, so the
    // pointer taken above stays valid.
    w.DestroyImmediate(pause);
    EXPECT_EQ(button->onClick.RuntimeListenerCount(), 0u);
    // A listener left behind would run on the destroyed component; the scale staying at 1 shows
    // that nothing ran.
    button->Press();
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

}  // namespace
