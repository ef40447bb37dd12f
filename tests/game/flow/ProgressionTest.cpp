/*
 * Checks how coins, stars and unlocked levels change as levels are finished, and what gets stored.
 * The fixture sets up three numbered levels of 60 seconds over an in-memory store, with the first
 * one current. LevelManager works out a finish from the time, the kills and the stars already
 * stored, then pays into BalanceManager and opens the following level. The list must be given to
 * LevelManager before a current level is chosen from it, since that level is recognised by its
 * address.
 */
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/LevelManager.h"
#include "game/core/RemoteConfigManager.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <limits>

using game::flow::BalanceManager;
using game::flow::LevelInfo;
using game::flow::LevelManager;
using game::core::RemoteConfigManager;

namespace {

struct Counter {
    int n = 0;
    void Bump() { ++n; }
};

class Progression : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n : {1, 2, 3}) {
            levels[n - 1].Number = n;
            levels[n - 1].GameTime = 60.0f;
        }
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
    }
    test::TestWorld w;
    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    // The list is created at its full size because LevelInfo can be neither copied nor moved, so a
    // vector of them could not grow afterwards.
    std::vector<LevelInfo> levels = std::vector<LevelInfo>(3);
};

}  // namespace

TEST_F(Progression, CoinChangesRefuseNegativeAndOverflowingBalances) {
    Counter c;
    BalanceManager::OnChangedCoins().Add<&Counter::Bump>(&c);
    EXPECT_EQ(BalanceManager::Coins(), 0);
    BalanceManager::SetCoins(100);
    struct Case {
        std::int32_t sum;
        bool ok;
        std::int32_t after;
        int notes;
    };
    // The cases share one balance and one listener, so each starts from the row before and their
    // order matters; the notes begin at 1 because of SetCoins(100). 100 - 101 would fall below
    // zero and is refused without a notice. In the last row the minimum added to the maximum makes
    // -1, which is refused as well.
    const Case cases[] = {
        {-101, false, 100, 1},
        {0, true, 100, 2},  // rewrites and notifies
        {-100, true, 0, 3},
        {std::numeric_limits<std::int32_t>::max(), true, std::numeric_limits<std::int32_t>::max(), 4},
        {1, false, std::numeric_limits<std::int32_t>::max(), 4},  // would wrap past the maximum
        {std::numeric_limits<std::int32_t>::min(), false, std::numeric_limits<std::int32_t>::max(), 4},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(BalanceManager::TryChangeCoins(k.sum), k.ok) << k.sum;
        EXPECT_EQ(BalanceManager::Coins(), k.after) << k.sum;
        EXPECT_EQ(c.n, k.notes) << k.sum;
    }
    BalanceManager::OnChangedCoins().Remove<&Counter::Bump>(&c);
}

TEST_F(Progression, StarsAndCoinsTable) {
    struct Case {
        const char* name;
        float factor;
        int storedStars;
        float time;
        bool killedAll;
        int stars, coins, storedAfter;
    };
    // One, two and three stars are worth 10, 30 and 60 coins in total, and a finish pays the
    // difference from the stars already stored: going from 1 to 3 pays 60 - 10 = 50, and a worse
    // result pays nothing and leaves the 3 stored. The factor multiplies that sum, so 1.5 gives 90
    // and the cap of 100 gives 6000.
    const Case cases[] = {
        {"first finish, all stars", 1.0f, 0, 30.0f, true, 3, 60, 3},
        {"one star", 1.0f, 0, 61.0f, false, 1, 10, 1},
        {"time truncated: 60.9 within 60", 1.0f, 0, 60.9f, false, 2, 30, 2},
        {"improve 1 -> 3", 1.0f, 1, 10.0f, true, 3, 50, 3},
        {"worse than stored", 1.0f, 3, 90.0f, false, 1, 0, 3},
        {"factor 1.5", 1.5f, 0, 10.0f, true, 3, 90, 3},
        {"factor 0", 0.0f, 0, 10.0f, true, 3, 0, 3},
        // A stray factor is capped to 0..100 before it multiplies, so no step can overflow.
        {"factor 1e9 caps at 100", 1e9f, 0, 10.0f, true, 3, 6000, 3},
        {"factor 1e8 caps at 100", 1e8f, 0, 10.0f, true, 3, 6000, 3},
        {"factor -1 caps at 0", -1.0f, 0, 10.0f, true, 3, 0, 3},
        {"factor NaN reads 0", std::numeric_limits<float>::quiet_NaN(), 0, 10.0f, true, 3, 0, 3},
        {"time NaN is not within", 1.0f, 0, std::numeric_limits<float>::quiet_NaN(), false, 2, 30, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the stored stars are set, or they would be wiped too. It also brings the
        // balance to 0, so the coins read afterwards equal this finish's prize.
        store.DeleteAll();
        RemoteConfigManager::game_complete_level_prize_factor = c.factor;
        levels[0].SetStars(c.storedStars);
        // Coins start at -1 because 0 is a valid prize; a finish that never wrote the value would
        // be noticed.
        std::int32_t stars = 0, coins = -1;
        LevelManager::FinishCurrentLevel(c.time, c.killedAll, stars, coins);
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(coins, c.coins);
        EXPECT_EQ(BalanceManager::Coins(), c.coins);
        EXPECT_EQ(levels[0].Stars(), c.storedAfter);
        // The next level opens after any of these finishes, even one with a single star or no
        // prize.
        EXPECT_TRUE(levels[1].IsOpened());
    }
}

// Screens and tiles hold level records by reference and the current level is found by identity:
// a copy would be a level that is not in the list.
static_assert(!std::is_copy_constructible_v<LevelInfo> && !std::is_copy_assignable_v<LevelInfo>);
static_assert(!std::is_move_constructible_v<LevelInfo> && !std::is_move_assignable_v<LevelInfo>);

TEST_F(Progression, OpenedFlagsFollowNumbersAndFinishesOpenTheNextByPosition) {
    LevelInfo zero;
    zero.Number = 0;
    // With nothing stored, numbers 0 and 1 count as opened while 2 and 3 do not.
    EXPECT_TRUE(zero.IsOpened());
    EXPECT_TRUE(levels[0].IsOpened());
    EXPECT_FALSE(levels[1].IsOpened());  // Number 2
    EXPECT_FALSE(levels[2].IsOpened());
    Counter opened;
    levels[2].OnChangeIsOpened().Add<&Counter::Bump>(&opened);
    LevelManager::SetCurrentLevel(levels[1]);
    std::int32_t s, c;
    // 100 seconds is over the limit and not everything was killed, so this is a one-star finish,
    // which is enough to open the level after it in the list.
    LevelManager::FinishCurrentLevel(100, false, s, c);
    EXPECT_TRUE(levels[2].IsOpened());
    EXPECT_EQ(opened.n, 1);
    LevelManager::SetCurrentLevel(levels[2]);
    EXPECT_FALSE(LevelManager::CanLoadNextLevel());
    LevelManager::FinishCurrentLevel(100, false, s, c);  // last level: opens nothing, no failure
    EXPECT_EQ(store.GetInt("LEVEL_STARS_3"), 1);
}

TEST_F(Progression, LoadNextLevelRequestsTheSceneThenNotifiesAndReturnsToMenuAfterTheLast) {
    w.Scenes().SetBuildList({"Startup", "0_Menu", "1_Game"});
    for (const char* n : {"Startup", "0_Menu", "1_Game"}) w.Scenes().Register(n, [](engine::World&) {});
    w.Scenes().LoadSceneNow("Startup");
    // Notes which scene is active at the moment of the notice; reading it after the call could not
    // show the order.
    struct Probe {
        engine::World* w;
        std::string sceneAtNotice;
        void On() { sceneAtNotice = w->ActiveScene().Name(); }
    } probe{&w, ""};
    LevelManager::OnNextLevel().Add<&Probe::On>(&probe);
    // The current level moves on during the call, while the scene is merely requested and changes
    // with the next step.
    LevelManager::LoadNextLevel();
    EXPECT_EQ(probe.sceneAtNotice, "Startup");  // raised while the current scene is still active
    EXPECT_EQ(&LevelManager::CurrentLevel(), &levels[1]);
    w.Step();
    EXPECT_EQ(w.ActiveScene().Name(), "1_Game");
    // From the last level there is nothing to move on to, so the same call requests the menu
    // instead of the game scene.
    LevelManager::SetCurrentLevel(levels[2]);
    LevelManager::LoadNextLevel();
    w.Step();
    EXPECT_EQ(w.ActiveScene().Name(), "0_Menu");
}
