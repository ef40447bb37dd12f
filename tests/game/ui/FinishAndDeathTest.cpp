// The finish screen's labels and bonus, the bonus scale's sectors and the death screen.
#include "engine/core/Culture.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/core/RemoteConfigManager.h"
#include "game/ui/BonusScale.h"
#include "game/ui/ContentTypes.h"
#include "game/ui/DeadView.h"
#include "game/ui/FinishView.h"
#include "tests/game/ui/ScreenFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::flow::BalanceManager;
using game::flow::GameManager;
using game::flow::LevelManager;
using game::ui::FinishView;

namespace {

// Sectors x2 over 0..36, x1.5 over 36..72, x1 over 72..108; nothing beyond.
const char* kFinish = R"({"name": "Finish", "components": [
  {"$type": "RectTransform"},
  {"$type": "FinishView", "content": {"object": "Content"},
   "entityStatText": {"object": "Content/Kills", "component": "Text"},
   "gameTimeStatText": {"object": "Content/Time", "component": "Text"},
   "coinsStatText": {"object": "Content/Coins", "component": "Text"},
   "stars": [{"object": "Content/S1"}, {"object": "Content/S2"}, {"object": "Content/S3"}],
   "bonusScale": {"object": "Content/Scale", "component": "BonusScale"},
   "bonusButton": {"object": "Content/Bonus", "component": "Button"},
   "buttons": [{"object": "Content/Next", "component": "Button"}, {"object": "Content/Menu", "component": "Button"}]}],
 "children": [{"name": "Content", "components": [{"$type": "RectTransform"}], "children": [
  {"name": "Kills", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
  {"name": "Time", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
  {"name": "Coins", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
  {"name": "S1"}, {"name": "S2"}, {"name": "S3"},
  {"name": "Bonus", "components": [{"$type": "RectTransform"}, {"$type": "Button"}]},
  {"name": "Next", "components": [{"$type": "RectTransform"}, {"$type": "Button"}]},
  {"name": "Menu", "components": [{"$type": "RectTransform"}, {"$type": "Button"}]},
  {"name": "Scale", "components": [{"$type": "RectTransform"},
    {"$type": "BonusScale", "arrow": {"object": "Content/Scale/Arrow", "component": "RectTransform"},
     "animationCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}],
     "bonusItems": [{"object": "Content/Scale/Two", "component": "BonusScaleItem"},
                    {"object": "Content/Scale/OneAndHalf", "component": "BonusScaleItem"},
                    {"object": "Content/Scale/One", "component": "BonusScaleItem"}]}],
   "children": [
    {"name": "Arrow", "components": [{"$type": "RectTransform"}]},
    {"name": "Two", "rotation": [0, 0, 90], "components": [{"$type": "RectTransform"}, {"$type": "BonusScaleItem", "factor": 2, "degree": 36}]},
    {"name": "OneAndHalf", "rotation": [0, 0, 54], "components": [{"$type": "RectTransform"}, {"$type": "BonusScaleItem", "factor": 1.5, "degree": 36}]},
    {"name": "One", "rotation": [0, 0, 18], "components": [{"$type": "RectTransform"}, {"$type": "BonusScaleItem", "degree": 36}]}]}
 ]}]})";

// Counts how often the screen reports the end of a bonus. The count runs on across the cases of
// one test, so a looped test compares it with the value it had before the case.
struct Bonuses {
    int n = 0;
    void On() { ++n; }
};

// Builds a world around a finish screen loaded from the JSON above, with an in-memory store and
// scripted videos. A test makes the screen first, then ends a level, and the screen opens in
// answer to that. The bonus is then driven by placing the arrow, clicking and stepping frames.
class FinishScreen : public ::testing::Test {
protected:
    // The types are registered and the JSON is stored before a template is loaded, because the
    // loader looks up each "$type" by name. The pump is a system of the world, so what the
    // services post to the queue arrives while the world steps; without steps a video's outcome
    // would not reach the screen.
    FinishScreen() {
        engine::RegisterEngineTypes(types);
        game::ui::RegisterContentTypes(types);
        files->Set("templates/finish.json", kFinish);
        assets = std::make_shared<engine::data::Assets>(files, types);
        w.AddSystem(&pump);
        w.Scenes().SetBuildList({"Empty"});
        // The scene's builder creates nothing. Loading it clears out the objects of the previous
        // case and leaves an empty world.
        w.Scenes().Register("Empty", [](engine::World&) {});
    }
    // One level with a limit of 60 seconds is made current before the screen exists. The expected
    // time label "41s/60s" and the star for finishing in time both rest on that limit.
    void SetUp() override {
        FinishView::OnAdGetBonus().Add<&Bonuses::On>(&bonuses);
        levels = std::vector<game::flow::LevelInfo>(1);
        levels[0].Number = 1;
        levels[0].GameTime = 60;
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
    }
    // Culture and time scale are global to the process. A case run in ru-RU or a test that pauses
    // would otherwise change the number format or the clock of the tests after it.
    void TearDown() override {
        w.RemoveSystem(&pump);
        engine::Culture::SetCurrent(engine::Culture::EnUS());
        engine::Time::SetScale(1.0f);
    }

    // Has to come before FinishLevel, since the screen opens on the finish itself. The step gives
    // the new screen a frame to start up, and it is still closed afterwards.
    FinishView* MakeFinish() {
        FinishView* v = assets->LoadTemplate("templates/finish.json")->InstantiateAs<FinishView>(w);
        w.Step();
        return v;
    }
    // A finished level: the player and `enemies` enemies, `alive` of them still standing.
    void FinishLevel(int enemies, int alive, float time) {
        auto* p = w.CreateObject("Player")->AddComponent<game::player::Player>();
        p->health = p->maxHeath = 3;
        for (int i = 0; i < enemies; ++i) {
            // Enemies with an index below `alive` keep full health and the others get zero.
            // FinishLevel(9, 2, ...) leaves numbers 0 and 1 standing and 7 down, which the label
            // shows as 7/9.
            auto* e = w.CreateObject("Enemy")->AddComponent<game::combat::Entity>();
            e->maxHeath = 3;
            e->health = i < alive ? 3.0f : 0.0f;
        }
        // The time is set before Finish because the stars, the coins and the time label are worked
        // out from it when the level ends.
        GameManager::SetGameTime(time);
        GameManager::Finish();
        w.Step();  // the opened screen's scale takes its first frame
    }
    static std::string Text(const engine::Ref<engine::ui::Text>& t) { return t->GetText(); }
    // Stops the arrow at `angle` degrees on the scale and lets the bonus run to the video request.
    void TakeBonus(FinishView* v, float angle) {
        // The arrow position is a fraction of the half circle, so 54 degrees becomes 0.3 and 180
        // degrees becomes 1.
        v->bonusScale->SetArrowPosition(angle / 180.0f);
        v->OnClick_BonusAd();
        // The click starts a delay of one second before the video is requested. At 60 frames a
        // second, 61 steps cover it with one frame to spare.
        w.Step(61);
    }

    // The order of the members matters: the scope refers to the store, and the pump and the ads
    // refer to the queue, so what they use is built earlier and destroyed later. The world comes
    // after the services and the assets, so its objects are gone before those are.
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::testing::ScriptedAds ads{queue};
    // Ads are the one service supplied here; the other two slots stay null.
    engine::services::Services::Scope services{nullptr, nullptr, &ads};
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    std::shared_ptr<engine::data::Assets> assets;
    test::TestWorld w;
    Bonuses bonuses;
    std::vector<game::flow::LevelInfo> levels;
};

TEST_F(FinishScreen, OpensOnFinishWithTheRecordsLabelsAndStars) {
    FinishView* v = MakeFinish();
    EXPECT_FALSE(v->IsOpened());
    FinishLevel(9, 2, 41.8f);  // 7 of 9 down, within the time: two stars, 20 + 10 coins
    ASSERT_TRUE(v->IsOpened());
    EXPECT_EQ(Text(v->entityStatText), "7/9");
    // The seconds are cut, not rounded: 41.8 shows as 41.
    EXPECT_EQ(Text(v->gameTimeStatText), "41s/60s");
    EXPECT_EQ(Text(v->coinsStatText), "30$");
    std::vector<bool> shown;
    for (auto& s : v->stars) shown.push_back(s->ActiveSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));

    v->coinsStatText->SetText("stale");
    v->Open();  // already open: the labels are written again
    EXPECT_EQ(Text(v->coinsStatText), "30$");
}

// Runs the whole bonus for several sectors, cultures and outcomes, and checks the balance, the
// label and the notice together.
TEST_F(FinishScreen, ACompletedVideoCreditsTheFactorAndAppendsIt) {
    struct Case {
        float prizeFactor;
        int alive;       // 1: two stars (30 coins at factor 1); the time is always over the limit for 25
        float time;
        float angle;
        bool watched;
        const char* culture;
        int balance;     // after the level's own coins and the bonus
        const char* label;
    };
    // The bonus adds the level's coins times (factor - 1), because the level has already paid them
    // once. With 30 coins, x2 adds 30 for 60 in all, x1 adds 0, and a factor of 0 takes the 30
    // away again. With 25 coins, x1.5 adds 12.5, of which 12 are credited.
    const Case cases[] = {
        {1.0f, 1, 30.0f, 18.0f, true, "en-US", 60, "30$ x 2"},         // x2: the level pays 60 in all
        {2.5f, 1, 90.0f, 54.0f, true, "en-US", 25 + 12, "25$ x 1.5"},  // 12.5 truncated
        {2.5f, 1, 90.0f, 54.0f, true, "ru-RU", 25 + 12, "25$ x 1,5"},  // the culture's number format
        {1.0f, 1, 30.0f, 90.0f, true, "en-US", 30, "30$ x 1"},         // nothing added, still labelled
        {1.0f, 1, 30.0f, 150.0f, true, "en-US", 0, "30$ x 0"},         // no sector: the coins go back
        {1.0f, 1, 30.0f, 18.0f, false, "en-US", 30, "30$"},            // skipped: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        w.Scenes().LoadSceneNow("Empty");  // a fresh scene per case
        // Balance, stars, culture and prize factor live outside the scene, so each case sets them
        // itself. The expected balances count from zero coins.
        BalanceManager::SetCoins(0);
        levels[0].SetStars(0);
        engine::Culture::SetCurrent(c.culture);
        game::core::RemoteConfigManager::game_complete_level_prize_factor = c.prizeFactor;
        // The outcome is scripted before the click, so that it is ready when the request comes.
        ads.ScriptRewarded({c.watched});
        FinishView* v = MakeFinish();
        FinishLevel(2, c.alive, c.time);
        const int before = bonuses.n;
        TakeBonus(v, c.angle);
        // The outcome travels through the queue, so it needs further frames after the request
        // before the balance and the label can be read.
        w.Step(2);
        // One notice is expected for a skipped video as well, so a listener cannot take it as
        // proof that coins were added.
        EXPECT_EQ(bonuses.n, before + 1);
        EXPECT_EQ(BalanceManager::Coins(), c.balance);
        EXPECT_EQ(Text(v->coinsStatText), c.label);
    }
}

TEST_F(FinishScreen, BonusLocksTheButtonsUntilTheVideoIsAskedForAndHoldsWhilePaused) {
    FinishView* v = MakeFinish();
    FinishLevel(0, 0, 10.0f);
    ads.ScriptRewarded({true});
    // The pause comes before the click, so the delay begins with game time already stopped. The
    // button is still hidden and the others locked at once, with no step in between.
    GameManager::Pause();
    v->OnClick_BonusAd();
    EXPECT_FALSE(v->bonusButton->GetObject().ActiveSelf()) << "the bonus is taken once";
    EXPECT_FALSE(v->buttons[0]->Interactable());
    EXPECT_FALSE(v->buttons[1]->Interactable());
    // Three seconds' worth of frames, well past the delay. A delay counted in real time or in
    // frames would have sent the request by now.
    w.Step(180);
    EXPECT_EQ(ads.RewardedRequests(), 0) << "the second waits for the game to resume";
    GameManager::Unpause();
    // The full second is still to run after the pause, and two more frames leave room for the
    // request.
    w.Step(62);
    EXPECT_EQ(ads.RewardedRequests(), 1);
    EXPECT_TRUE(v->buttons[0]->Interactable());
    EXPECT_TRUE(v->buttons[1]->Interactable());
}

// The credit must not depend on the screen that asked for it: a player who has watched the video
// gets the coins even if the screen is destroyed first.
TEST_F(FinishScreen, ALateCompletionStillCreditsAndNotifiesWhenTheScreenIsGone) {
    FinishView* v = MakeFinish();
    FinishLevel(0, 0, 10.0f);  // three stars: 60 coins
    ASSERT_EQ(BalanceManager::Coins(), 60);
    ads.ScriptRewarded({true});
    // 0.1 of 180 degrees is 18, the middle of the sector from 0 to 36.
    v->bonusScale->SetArrowPosition(0.1f);  // x2
    v->OnClick_BonusAd();
    // One step fewer than TakeBonus uses. The request has been made but the coins are not yet
    // credited, which is the moment this test needs.
    w.Step(60);
    ASSERT_EQ(ads.RewardedRequests(), 1);
    // The screen is removed at once instead of during a later step, so the completion finds it
    // gone. The credit is then 60 * (2 - 1), which brings 60 coins to 120.
    w.DestroyImmediate(&v->GetObject());
    w.Step(3);
    EXPECT_EQ(BalanceManager::Coins(), 120);
    EXPECT_EQ(bonuses.n, 1);
}

TEST_F(FinishScreen, TheScaleReadsTheFirstSectorWhoseRoundedEndsHoldTheArrow) {
    FinishView* v = MakeFinish();
    game::ui::BonusScale* scale = v->bonusScale.Get();
    struct Case {
        float angle, factor;
    };
    // The borders behave as if compared in tenths of a degree. 36.04 counts as 36.0 and stays in
    // x2, while 36.06 counts as 36.1 and falls to x1.5. Past the last sector, 108.2 gives a factor
    // of 0.
    for (Case c : {Case{0.0f, 2.0f}, Case{36.0f, 2.0f} /* shared border: the earlier sector */, Case{36.04f, 2.0f},
                   Case{36.06f, 1.5f}, Case{108.0f, 1.0f}, Case{108.2f, 0.0f}, Case{180.0f, 0.0f}}) {
        scale->SetArrowPosition(c.angle / 180.0f);
        // Starts at a value no sector has, so a Stop that failed to write its result would not
        // pass for a factor of 0.
        float factor = -1.0f;
        scale->Stop(factor);
        EXPECT_EQ(factor, c.factor) << c.angle;
    }
    // The gap starts one tenth after the last covered angle, 108.0, in line with the rounding
    // above.
    EXPECT_EQ(scale->CoverageGaps(), std::vector<std::string>{"from 108.1 to 180 degrees"});
}

// Angles on the scale run from 0 at a rotation of +90 downwards, so the scale angle is 90 minus
// the rotation. The sector rotated to 54 therefore starts at 36, and an arrow that has just
// started at +90 reads close to 0.
TEST_F(FinishScreen, TheArrowSwingsFromPlusNinetyAndStopsWhereItIs) {
    FinishView* v = MakeFinish();
    v->Open();  // the scale's first frame comes with the screen
    w.Step();
    // The arrow is fetched as the first child of the scale, so the template has to keep it ahead
    // of the sectors.
    engine::Transform& arrow = v->bonusScale->GetObject().GetTransform().GetChild(0)->GetObject().GetTransform();
    const float start = game::ui::BonusScale::AngleOnScale(arrow);
    EXPECT_LT(start, 5.0f);
    w.Step(30);
    const float later = game::ui::BonusScale::AngleOnScale(arrow);
    EXPECT_GT(later, start + 45.0f);
    float factor = 0.0f;
    v->bonusScale->Stop(factor);
    // Half a second more passes after Stop. In the same span before it, the arrow moved by over 45
    // degrees, so an equal angle means it really stands still.
    w.Step(30);
    EXPECT_FLOAT_EQ(game::ui::BonusScale::AngleOnScale(arrow), later);
}

TEST_F(FinishScreen, DeathScreenOpensAtEachDeathAndClosesAtEachResurrection) {
    auto* p = w.CreateObject("Player")->AddComponent<game::player::Player>();
    p->health = p->maxHeath = 3;
    p->brain = p->GetObject().AddComponent<engine::physics::CharacterBrain>();
    auto* dead = screentest::MakeScreen<game::ui::DeadView>(w, "Dead");
    // The screen finds its player during this start-up frame, so the player must exist by then.
    // The next test shows the opposite order.
    w.Step();
    // The second round checks that closing the screen does not end its subscription to the
    // player's death.
    for (int round = 0; round < 2; ++round) {
        p->OnDead();
        EXPECT_TRUE(dead->IsOpened()) << round;
        p->Resurrect();
        EXPECT_FALSE(dead->IsOpened()) << round;
    }
    // Destroying the screen has to take its handler off the player, or the next death would call
    // into an object that is gone.
    w.DestroyImmediate(&dead->GetObject());
    p->OnDead();  // nothing left subscribed
    EXPECT_EQ(p->OnDeadCallback.Count(), 0u);
}

TEST_F(FinishScreen, DeathScreenWithoutAPlayerNeverOpens) {
    auto* dead = screentest::MakeScreen<game::ui::DeadView>(w, "Dead");
    w.Step();
    // Created after the screen's first frame, so the screen has no player to listen to and this
    // death passes unnoticed.
    auto* late = w.CreateObject("Player")->AddComponent<game::player::Player>();
    late->OnDead();
    EXPECT_FALSE(dead->IsOpened());
}

}  // namespace
