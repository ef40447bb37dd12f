// The interstitial policy over finishes and deaths, and the overlay it brings up when a real
// level is finished.
#include "engine/core/Object.h"
#include "engine/input/InputSource.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/ScriptedAds.h"
#include "engine/services/Services.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/GameHost.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/services/AdInstaller.h"
#include "game/core/RemoteConfigManager.h"
#include "tests/support/GameRandom.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::services::ScriptedAds;
using game::flow::GameManager;
using game::player::Player;
using game::services::AdInstaller;
using game::core::RemoteConfigManager;

// Feeds finishes, deaths and resurrections to the installer and counts the interstitials a
// scripted ad service was asked for. The installer's count is static and starts afresh with each
// TestWorld, so a test decides by the life of its world whether the count carries on.
class AdPolicy : public ::testing::Test {
protected:
    // The game's generator is shared by the whole process, so it is seeded on both ends: no test
    // depends on the one before or disturbs the one after.
    AdPolicy() { test::SeedGameRandom(); }
    ~AdPolicy() override { test::SeedGameRandom(); }

    // A game scene in the run's world: its player, then the installer hooked to it. Leaving the
    // scene destroys what is left of both.
    struct Scene {
        engine::World& world;
        engine::Object* root = nullptr;
        Player* player = nullptr;
        AdInstaller* installer = nullptr;
        // The player comes first, with its health set, because Install hooks the installer to it.
        // Both hang under root, so destroying that one object ends the scene.
        explicit Scene(engine::World& w) : world(w), root(w.CreateObject("Scene")) {
            player = world.CreateObject("Player", &root->GetTransform())->AddComponent<Player>();
            player->health = player->maxHeath = 3;
            installer = world.CreateObject("Installers", &root->GetTransform())->AddComponent<AdInstaller>();
            installer->Install();
        }
        // The destruction is immediate, so an event raised on the very next line already finds no
        // installer listening.
        ~Scene() { world.DestroyImmediate(root); }
    };
    // 'F' a finish, 'D' a death of the player, 'R' its resurrection.
    void Play(Scene& scene, char event) {
        // The finish is raised directly on the game's static event, so no level has to be played.
        if (event == 'F') GameManager::OnFinish().Raise();
        if (event == 'R') scene.player->Resurrect();
        if (event == 'D') {
            game::combat::DamageInfo hit;
            // Ten damage against 3 health kills in one hit. The ASSERT leaves only this helper;
            // the test goes on and its counts then fail as well.
            hit.Damage = 10;
            float released = 0;
            ASSERT_TRUE(scene.player->TryDamage(hit, released));
        }
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::MainThreadQueue queue;
    ScriptedAds ads{queue};
    engine::services::Services::Scope services{nullptr, nullptr, &ads};
};

// With every = 2, "FDFF" runs like this: the finish makes the count 1, the death makes it 2, which
// shows an ad and sets it back to 0, then the last two finishes do the same again. An event whose
// switch is off leaves the count alone, and an interval of 0 or less neither shows nor counts.
TEST_F(AdPolicy, EveryNthQualifyingEventShowsAnInterstitial) {
    struct Case {
        int every;
        bool finishes, deaths;
        std::string events;
        std::vector<int> shown;   // interstitials after each event
        std::vector<int> counts;  // adCallCount after each event
    };
    const Case cases[] = {
        {2, true, true, "FDFF", {0, 1, 1, 2}, {1, 0, 1, 0}},
        {1, true, true, "FDF", {1, 2, 3}, {0, 0, 0}},
        {2, true, false, "DRDFF", {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}},
        {2, false, true, "FFD", {0, 0, 0}, {0, 0, 1}},
        {0, true, true, "FDF", {0, 0, 0}, {0, 0, 0}},
        {-3, true, true, "FD", {0, 0}, {0, 0}},
        {2, true, true, "DRD", {0, 0, 1}, {1, 1, 0}},  // each death of one play counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.every) + " " + c.events);
        // The ad service is shared by all cases, so each measures from where the last one stopped.
        const int before = ads.InterstitialCount();
        test::TestWorld run;  // a new run: the count starts at 0
        // Declared after run, so the scene is taken down while its world still exists.
        Scene scene(run);
        // The settings are written after Install, so the installer has to go by their values at
        // the time of each event.
        RemoteConfigManager::ad_mode_inter = c.every;
        RemoteConfigManager::ad_mode_game_finish = c.finishes;
        RemoteConfigManager::ad_mode_player_dead = c.deaths;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            Play(scene, c.events[i]);
            EXPECT_EQ(ads.InterstitialCount() - before, c.shown[i]) << "after event " << i;
            EXPECT_EQ(AdInstaller::adCallCount, c.counts[i]) << "after event " << i;
        }
    }
}

TEST_F(AdPolicy, TheCountRunsOnAcrossScenesAndALeftSceneCountsNothing) {
    test::TestWorld run;
    // Only the interval is set. The count of 2 below also relies on finishes and deaths both being
    // switched on.
    RemoteConfigManager::ad_mode_inter = 3;
    EXPECT_EQ(AdInstaller::adCallCount, 0);
    {
        Scene first(run);
        Play(first, 'F');
        Play(first, 'D');
    }
    // Two events of three: the count survives the scene that made it.
    EXPECT_EQ(AdInstaller::adCallCount, 2);
    GameManager::OnFinish().Raise();  // no game scene any more
    EXPECT_EQ(AdInstaller::adCallCount, 2);

    Scene next(run);
    Play(next, 'F');
    // The finish in the new scene is the third event, so it shows the ad and sets the count back
    // to 0.
    EXPECT_EQ(ads.InterstitialCount(), 1);
    EXPECT_EQ(AdInstaller::adCallCount, 0);

    // The player went before the installer (an object destroyed on its own).
    next.world.DestroyImmediate(&next.player->GetObject());
    // Taking the installer down must not need its player, which is already gone.
    EXPECT_NO_FATAL_FAILURE(next.world.DestroyImmediate(&next.installer->GetObject()));
}

// Holds "Move" fully forward for as long as it is in use and answers every other action with
// nothing pressed.
struct WalkForward final : engine::input::InputSource {
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view action) const override {
        return action == "Move" ? glm::vec2(0.0f, 1.0f) : glm::vec2(0.0f);
    }
};

// The real game scene with the desktop overlay: interstitials switched on remotely, level 1
// walked to its finish, and the card is up.
TEST(AdPolicyInGame, FinishingALevelBringsUpTheInterstitialCard) {
    // Without the variable the content is looked for under the working directory.
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    const fs::path content = fs::path(root ? root : ".") / "content";
    test::SeedGameRandom();
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope(store);
    engine::services::MainThreadQueue queue;
    // Ad callbacks wait in the queue until the pump, added to the world below, runs them during a
    // step.
    engine::services::ServicePump pump(queue);
    using namespace std::chrono_literals;
    // A load delay of 1 ms has the ad ready long before the finish, and three seconds of showing
    // keep the card up while it is checked.
    engine::services::DesktopAds ads({.loadDelay = 1ms, .showDuration = 3000ms, .closeDelay = 1000ms}, queue);
    engine::services::Services::Scope services(nullptr, nullptr, &ads);
    {
        // The inner block ends the host and the world while the services and the queue they use
        // still exist.
        test::TestWorld world;
        world.AddSystem(&pump);
        game::GameHost host(world, game::GameHostSettings{content});
        ASSERT_TRUE(world.Scenes().LoadScene(0));
        // The step limit turns a start-up that never reaches the menu into a failure instead of an
        // endless loop.
        for (int i = 0; i < 200 && world.ActiveScene().Name() != "0_Menu"; ++i) world.Step();
        RemoteConfigManager::ad_mode_inter = 1;
        game::flow::LevelManager::LoadLevel(game::flow::LevelManager::Levels()[0]);
        for (int i = 0; i < 5 && world.ActiveScene().Name() != "1_Game"; ++i) world.Step();
        world.Step();
        ASSERT_TRUE(GameManager::Player);
        ASSERT_TRUE(ads.IsInterstitialReady());

        WalkForward walk;
        GameManager::Player->brain->inputComponent = nullptr;
        GameManager::Player->brain->input = &walk;
        GameManager::Run();
        // The card is made when the service starts; the finish shows it.
        engine::services::AdOverlay* overlay = nullptr;
        // Allows up to 1200 steps for the walk and stops at the first one that finds the card
        // showing.
        for (int i = 0; i < 60 * 20 && !(overlay && overlay->IsShowing()); ++i) {
            world.Step();
            overlay = world.FindObjectOfType<engine::services::AdOverlay>();
        }
        ASSERT_NE(overlay, nullptr) << "no advertisement card";
        EXPECT_TRUE(overlay->IsShowing()) << "no advertisement at the finish";
        EXPECT_EQ(overlay->Kind(), engine::services::AdKind::Interstitial);
        // With an interval of 1 the finish itself reaches the limit, so the count is back at 0.
        EXPECT_EQ(AdInstaller::adCallCount, 0);
    }
    test::SeedGameRandom();
}

}  // namespace
