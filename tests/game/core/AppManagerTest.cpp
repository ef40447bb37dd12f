#include "engine/core/Culture.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/core/AppManager.h"

#include <gtest/gtest.h>

using engine::Culture;
using engine::LocalDateTime;
using game::core::AppManager;

namespace {
class AppManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Culture::SetCurrent(Culture::EnUS()); }
    void TearDown() override { Culture::SetCurrent(Culture::EnUS()); }
    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
};
}  // namespace

TEST_F(AppManagerTest, DatesRoundTripWithWholeSecondsAndBadTextReadsAsNoDate) {
    EXPECT_FALSE(AppManager::FirstLaunchDate());
    LocalDateTime t{2026, 12, 22, 22, 38, 31, 750'000'000};
    AppManager::SetFirstLaunchDate(t);
    EXPECT_EQ(store.GetString("FIRST_LAUNCH_DATE"), "12/22/2026 10:38:31 PM");
    auto back = AppManager::FirstLaunchDate();
    ASSERT_TRUE(back);
    t.nanosecond = 0;  // fractions are lost
    EXPECT_EQ(*back, t);

    // Written under one culture, read under another: no date, text left as it was.
    Culture::SetCurrent(Culture::RuRU());
    EXPECT_FALSE(AppManager::FirstLaunchDate());
    EXPECT_EQ(store.GetString("FIRST_LAUNCH_DATE"), "12/22/2026 10:38:31 PM");

    for (const char* text : {"", "garbage", "31/31/2026 10:00:00 PM"}) {
        store.SetString("LAST_REVIEW_REQUEST_DATE", text);
        EXPECT_FALSE(AppManager::LastReviewRequestDate()) << text;
    }
    AppManager::SetLastReviewRequestDate(std::nullopt);
    EXPECT_EQ(store.GetString("LAST_REVIEW_REQUEST_DATE", "x"), "");
}

TEST_F(AppManagerTest, WithReviewUsesStoreBooleans) {
    EXPECT_FALSE(AppManager::WithReview());
    for (auto [stored, expected] : {std::pair{2, true}, {1, true}, {0, false}, {-1, false}}) {
        store.SetInt("WITH_REVIEW", stored);
        EXPECT_EQ(AppManager::WithReview(), expected) << stored;
    }
    AppManager::SetWithReview(true);
    EXPECT_EQ(store.GetInt("WITH_REVIEW"), 1);
}
