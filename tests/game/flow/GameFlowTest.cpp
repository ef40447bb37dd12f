/*
 * Drives GameManager through running, pausing, death, resurrection and finishing, and checks the
 * order of the notices and the figures that are recorded. The fixture puts an in-memory store,
 * recording analytics and scripted ads in place through scope objects, and makes level number 7
 * the current one before a test starts. Listeners write notices down as lines, so their order can
 * be compared as a list. A video's result passes through a queue that is emptied as the world
 * steps, so a test steps between asking for a video and looking at its effect.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/flow/GameInstaller.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/services/EventManager.h"
#include "game/core/RemoteConfigManager.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using game::flow::GameManager;
using game::flow::LevelManager;
using game::player::Player;
using ::testing::ElementsAre;

namespace {

// Each method is a listener for one notice and adds a line in the order of arrival. Time also
// records the clock as it reads at that moment; std::to_string writes six decimals, hence "time
// 0.000000" in the expected list.
struct Journal {
    std::vector<std::string> lines;
    void Run() { lines.push_back("run"); }
    void Pause() { lines.push_back("pause"); }
    void Unpause() { lines.push_back("unpause"); }
    void Time() { lines.push_back("time " + std::to_string(GameManager::GameTime())); }
    void Dead() { lines.push_back("dead"); }
    void PlayerDead() { lines.push_back("player dead"); }
    void Resurrect() { lines.push_back("resurrect"); }
    void PlayerResurrect() { lines.push_back("player resurrect"); }
};

class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i : {0, 1}) {
            // Numbers start at 7 so that a level's number cannot be confused with its position in
            // the list; the analytics check below expects 7, not 0.
            levels[i].Number = 7 + i;
            levels[i].GameTime = 45;
        }
        PlayLevelSeven();
        w.AddSystem(&pump);
    }
    void TearDown() override {
        // The time scale is shared by the whole process, so it is put back to 1 even when a test
        // ends while paused.
        engine::Time::SetScale(1);
    }
    game::combat::Entity* Enemy(float health, bool active = true) {
        auto* e = w.CreateObject("enemy")->AddComponent<game::combat::Entity>();
        e->health = health;
        e->maxHeath = 3;
        e->GetObject().SetActive(active);
        return e;
    }
    // The run's level list, in the current world.
    void PlayLevelSeven() {
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
    }
    // Health and maximum are both 3, so a hit of 5 kills and a full recovery reads 3 again. The
    // brain is linked by hand because death has to disable it and resurrection enable it.
    Player* MakePlayer() {
        auto* p = w.CreateObject("player")->AddComponent<Player>();
        p->health = p->maxHeath = 3;
        p->brain = p->GetObject().AddComponent<engine::physics::CharacterBrain>();
        return p;
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::testing::RecordingAnalytics analytics;
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services{nullptr, &analytics, &ads};
    std::vector<game::flow::LevelInfo> levels = std::vector<game::flow::LevelInfo>(2);
    test::TestWorld w;
    engine::physics::PhysicsWorld physics{w};
};

}  // namespace

TEST_F(GameFlow, FinishCountsActiveEntitiesOnlyAndFillsTheRecord) {
    struct Case {
        std::vector<float> enemies;  // health; negative: inactive
        int killed, max;
        int stars;
    };
    // Ten seconds is within the 45 allowed, so the kills decide the stars: one survivor of three
    // leaves 2, and no enemies at all counts as everything killed and gives 3. The player is an
    // entity too but is not counted, or the empty case would show a maximum of 1.
    const Case cases[] = {
        {{3, 0, 0}, 2, 3, 2},
        {{0, 0, 0}, 3, 3, 3},
        {{}, 0, 0, 3},
        {{0, -1}, 1, 1, 3},  // the inactive one counts neither as present nor as killed
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        // A fresh world for each case keeps the enemies of the previous one out of the count.
        test::TestWorld world;
        PlayLevelSeven();
        world.CreateObject("player")->AddComponent<Player>()->health = 3;
        for (float h : c.enemies) {
            auto* e = world.CreateObject("enemy")->AddComponent<game::combat::Entity>();
            // An inactive enemy gets full health, so wrongly counting it would show as 1 killed of
            // 2 instead of 1 of 1.
            e->health = h < 0 ? 3 : h;
            if (h < 0) e->GetObject().SetActive(false);
        }
        GameManager::SetGameTime(10);
        GameManager::Finish();
        const auto d = GameManager::GetFinishData();
        EXPECT_EQ(d.killedEntity, c.killed);
        EXPECT_EQ(d.maxEntity, c.max);
        EXPECT_EQ(d.stars, c.stars);
        EXPECT_FLOAT_EQ(d.currentGameTime, 10);
        EXPECT_FLOAT_EQ(d.requiredGameTime, 45);
    }
}

TEST_F(GameFlow, RunPauseUnpauseOrderAndAFrozenClock) {
    Journal j;
    EXPECT_EQ(GameManager::GetFinishData().stars, 0);
    GameManager::OnRun().Add<&Journal::Run>(&j);
    GameManager::OnPause().Add<&Journal::Pause>(&j);
    GameManager::OnUnpause().Add<&Journal::Unpause>(&j);
    {
        engine::World::HookBatch batch(w);
        w.CreateObject("scene")->AddComponent<game::flow::GameInstaller>()->Install();
    }
    // Installing leaves the game paused without raising the pause notice: its listener was already
    // attached, yet no "pause" line appears in the list below.
    EXPECT_TRUE(GameManager::IsPause());
    GameManager::SetGameTime(12);
    w.Step(5);
    EXPECT_FLOAT_EQ(GameManager::GameTime(), 12);  // pre-run: the last play's value, frozen
    // The clock's listener is attached this late, and taken off again before the next steps,
    // because the notice is raised each frame and would flood the journal.
    GameManager::OnChangedTime().Add<&Journal::Time>(&j);
    GameManager::Run();
    // Run first lifts the pause, then resets the clock from 12 to 0 and announces it, and raises
    // its own notice last, so a run listener already sees a clock at zero.
    EXPECT_THAT(j.lines, ElementsAre("unpause", "time 0.000000", "run"));
    EXPECT_FALSE(GameManager::IsPause());
    GameManager::OnChangedTime().Remove<&Journal::Time>(&j);
    w.Step(6);
    EXPECT_NEAR(GameManager::GameTime(), 6 * w.FrameDelta(), 1e-5f) << "the clock counts every running frame";
    GameManager::Pause();
    const float frozen = GameManager::GameTime();
    int changes = 0;
    struct Counter {
        int* n;
        void On() { ++*n; }
    } counter{&changes};
    GameManager::OnChangedTime().Add<&Counter::On>(&counter);
    w.Step(4);
    EXPECT_FLOAT_EQ(GameManager::GameTime(), frozen);
    EXPECT_EQ(changes, 4);  // still raised every frame
    EXPECT_TRUE(GameManager::IsPause());
    GameManager::OnChangedTime().Remove<&Counter::On>(&counter);
}

TEST_F(GameFlow, DeathAndResurrectionNotifyInOrderAndReportAnalytics) {
    game::services::EventManager::Init();
    game::services::EventManager::Init();  // harmless twice
    Journal j;
    Player* p = MakePlayer();
    // Two of these events belong to this player and two to the Player class. The player's own
    // listeners are told first, on death as on resurrection.
    p->OnDeadCallback.Add<&Journal::Dead>(&j);
    p->OnResurrect.Add<&Journal::Resurrect>(&j);
    Player::OnPlayerDead().Add<&Journal::PlayerDead>(&j);
    Player::OnPlayerResurrect().Add<&Journal::PlayerResurrect>(&j);
    GameManager::Run();
    // Set after Run, which would have put the clock back to 0. The 4.5 here and the 6 further down
    // let the two analytics events be told apart by their times.
    GameManager::SetGameTime(4.5f);
    game::combat::DamageInfo hit;
    hit.Damage = 5;
    float released = 0;
    p->TryDamage(hit, released);
    EXPECT_FALSE(p->brain->Enabled());
    EXPECT_THAT(j.lines, ElementsAre("dead", "player dead"));

    // Two videos are scripted in order: the first is not rewarded and must change nothing, the
    // second is and brings the player back.
    ads.ScriptRewarded({false, true});
    GameManager::ResurrectAd();
    w.Step(2);
    EXPECT_FLOAT_EQ(p->Health(), 0);  // skipped video: still dead
    GameManager::SetGameTime(6.0f);
    GameManager::ResurrectAd();
    w.Step(2);
    EXPECT_FLOAT_EQ(p->Health(), 3);
    EXPECT_TRUE(p->brain->Enabled());
    EXPECT_THAT(j.lines, ElementsAre("dead", "player dead", "resurrect", "player resurrect"));

    // Two events and no more: the unrewarded video reports no resurrection, and calling Init twice
    // has not doubled the reports.
    ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"game_player_dead", "game_player_resurrect"}));
    const auto& dead = analytics.Events()[0].parameters;
    ASSERT_EQ(dead.size(), 2u);
    EXPECT_EQ(dead[0].name, "level");
    EXPECT_EQ(*dead[0].value.As<std::int32_t>(), 7);
    EXPECT_EQ(dead[1].name, "time");
    EXPECT_FLOAT_EQ(*dead[1].value.As<float>(), 4.5f);
    EXPECT_FLOAT_EQ(*analytics.Events()[1].parameters[1].value.As<float>(), 6.0f);

    GameManager::Finish();
    ASSERT_EQ(analytics.Names().back(), "game_level_finish");
    const auto& fin = analytics.Events().back().parameters;
    std::vector<std::string> keys;
    for (const auto& kv : fin) keys.push_back(kv.name);
    // The order of the parameters is checked along with their names.
    EXPECT_THAT(keys, ElementsAre("level", "time", "stars", "killed"));
}
