/*
 * Checks how AppManager keeps its dates and its review flag in the current store, and that it
 * reads them back. Each test gets an empty MemoryStore, put in place by a Scope, and starts under
 * the en-US culture. The culture is shared by the whole process, so it is set back afterwards.
 */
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
    // Declared after the store, so it is destroyed first and the store outlives its use as the
    // current one.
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

    // The last text has the right shape, but there is no month 31.
    for (const char* text : {"", "garbage", "31/31/2026 10:00:00 PM"}) {
        store.SetString("LAST_REVIEW_REQUEST_DATE", text);
        EXPECT_FALSE(AppManager::LastReviewRequestDate()) << text;
    }
    // Clearing a date stores an empty text and keeps the key: with the key gone, the fallback "x"
    // would come back.
    AppManager::SetLastReviewRequestDate(std::nullopt);
    EXPECT_EQ(store.GetString("LAST_REVIEW_REQUEST_DATE", "x"), "");
}

// A date written before the player switched language still reads back (the first launch date
// would otherwise be overwritten at the next start), and reading leaves the text as it was.
TEST_F(AppManagerTest, ADateWrittenUnderAnotherCultureStillReads) {
    // Read with day and month swapped, 4 March would come back as 3 April.
    const LocalDateTime t{2026, 3, 4, 17, 5, 9, 0};  // day and month differ, so a swap would show
    for (const Culture* writer : Culture::All()) {
        for (const Culture* reader : Culture::All()) {
            SCOPED_TRACE(writer->Name() + " -> " + reader->Name());
            Culture::SetCurrent(*writer);
            AppManager::SetFirstLaunchDate(t);
            const std::string text = store.GetString("FIRST_LAUNCH_DATE");
            Culture::SetCurrent(*reader);
            const auto back = AppManager::FirstLaunchDate();
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(*back, t);
            EXPECT_EQ(store.GetString("FIRST_LAUNCH_DATE"), text);
        }
    }
}

TEST_F(AppManagerTest, WithReviewUsesStoreBooleans) {
    EXPECT_FALSE(AppManager::WithReview());
    // Only the sign counts: 2 reads as true and -1 as false, though neither is a value that
    // SetWithReview(true) writes.
    for (auto [stored, expected] : {std::pair{2, true}, {1, true}, {0, false}, {-1, false}}) {
        store.SetInt("WITH_REVIEW", stored);
        EXPECT_EQ(AppManager::WithReview(), expected) << stored;
    }
    AppManager::SetWithReview(true);
    EXPECT_EQ(store.GetInt("WITH_REVIEW"), 1);
}
