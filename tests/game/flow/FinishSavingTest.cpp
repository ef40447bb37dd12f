// A level's finish reaches the save whole or not at all, wherever the process is killed.
#include "engine/store/SqliteStore.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/LevelManager.h"
#include "game/core/RemoteConfigManager.h"
#include "tests/support/KilledAtEachWrite.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using game::flow::BalanceManager;
using game::flow::LevelInfo;
using game::flow::LevelManager;

namespace {

// KilledAtEachWrite takes three callables: the first prepares the levels, the second is the finish
// under test, and the third inspects the store left behind and is told whether that run was
// killed.
TEST(FinishSaving, AFinishKilledAtAnyOfItsWritesIsSavedWholeOrNotAtAll) {
#ifndef FOOTFALL_FAULT_INJECTION
    GTEST_SKIP() << "needs a build with FOOTFALL_FAULT_INJECTION (the dev preset)";
#endif
    test::TestWorld world;  // each killed child plays in a copy of it
    std::vector<LevelInfo> levels(3);
    // -1 is the default given to the reads below, so {-1, -1, -1} means that none of the three
    // keys was written. Any mixture is a torn save.
    struct Saved {
        int coins, stars, nextOpened;
        bool operator==(const Saved&) const = default;
    };
    int whole = 0, none = 0;
    const auto runs = test::KilledAtEachWrite(
        [&] {
            for (int n : {1, 2, 3}) {
                levels[n - 1].Number = n;
                levels[n - 1].GameTime = 60.0f;
            }
            LevelManager::Init(levels);
            LevelManager::SetCurrentLevel(levels[0]);
        },
        [] {
            std::int32_t stars = 0, coins = 0;
            LevelManager::FinishCurrentLevel(10.0f, true, stars, coins);
        },
        [&](engine::store::SqliteStore& store, bool killed) {
            const Saved saved{store.GetInt("Coins", -1), store.GetInt("LEVEL_STARS_1", -1), store.GetInt("LEVEL_IS_OPENED_2", -1)};
            // Ten seconds is within the 60 allowed and all enemies were killed, so a first finish
            // earns 3 stars and 60 coins and opens level 2.
            if (saved == Saved{60, 3, 1}) {
                ++whole;
            } else {
                EXPECT_EQ(saved, (Saved{-1, -1, -1})) << "coins " << saved.coins << ", stars " << saved.stars
                                                      << ", level 2 opened " << saved.nextOpened;
                // An empty save is acceptable after a kill, never after a run that went to its
                // end.
                EXPECT_TRUE(killed);
                ++none;
            }
        });
    EXPECT_TRUE(runs.finished);
    EXPECT_GE(runs.killed, 3) << "a finish writes coins, stars and the unlock";
    // Both outcomes have to occur; otherwise the kills would all have fallen on one side of the
    // commit and proved little.
    EXPECT_GE(none, 1);
    EXPECT_GE(whole, 1);
}

}  // namespace
