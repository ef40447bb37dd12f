// Notices posted from anywhere show over everything, newest lowest, and fade out on real time,
// also while the game is paused.
#include "engine/core/Notices.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/NoticeOverlay.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

// Notices and the time scale are shared by the whole process, so both are put back after each
// test; otherwise a paused clock or a leftover notice would reach the next one.
class NoticeOverlayTest : public UiTest {
protected:
    NoticeOverlayTest() { engine::Notices::ResetForTests(); }
    ~NoticeOverlayTest() override {
        engine::Notices::ResetForTests();
        engine::Time::SetScale(1.0f);
    }
    NoticeOverlay& overlay = NoticeOverlay::Ensure(world);
};

TEST_F(NoticeOverlayTest, ANoticeShowsAtOnceAndFadesAfterItsTimeEvenWhilePaused) {
    // With game time stopped, only real time can make the notice age.
    engine::Time::SetScale(0.0f);
    engine::Notices::Post("Progress could not be saved: disk full");
    world.Step(1, 0.1f);
    ASSERT_EQ(overlay.ShownCount(), 1u);
    EXPECT_EQ(overlay.ShownText(0), "Progress could not be saved: disk full");
    EXPECT_FLOAT_EQ(overlay.ShownAlpha(0), 1.0f);
    EXPECT_GT(overlay.GetObject().GetComponent<Canvas>()->SortingOrder(), 32000) << "above the advertisement card";

    // Ends about halfway through the fade, where alpha is near 0.5. The cast drops a partial step,
    // which the tolerance allows for.
    world.Step(static_cast<int>((NoticeOverlay::kShowSeconds + NoticeOverlay::kFadeSeconds / 2) / 0.1f), 0.1f);
    EXPECT_NEAR(overlay.ShownAlpha(0), 0.5f, 0.06f);
    // One more second outlasts the rest of the fade.
    world.Step(10, 0.1f);
    EXPECT_EQ(overlay.ShownCount(), 0u);
    EXPECT_TRUE(engine::Notices::Pending().empty()) << "a faded notice is dismissed";
    EXPECT_EQ(&NoticeOverlay::Ensure(world), &overlay) << "one per world";
}

TEST_F(NoticeOverlayTest, NoticesStackNewestLowestAndARepeatShowsLongerInsteadOfTwice) {
    engine::Notices::Post("one");
    world.Step(1, 3.0f);
    engine::Notices::Post("two");
    engine::Notices::Post("one");  // again: moves down and starts over
    world.Step(1, 0.1f);
    ASSERT_EQ(overlay.ShownCount(), 2u);
    EXPECT_EQ(overlay.ShownText(0), "two");
    EXPECT_EQ(overlay.ShownText(1), "one");
    // Counted from its first post, "one" would now be 5.1 s old; from the repeat it is 2.1 s and
    // still fully opaque.
    world.Step(1, 2.0f);
    EXPECT_FLOAT_EQ(overlay.ShownAlpha(1), 1.0f) << "the repeat's time started over";

    // Three notices fit. "two" is the oldest by now, since the repeat moved "one" behind it, so
    // "two" is the one to go.
    engine::Notices::Post("three");
    engine::Notices::Post("four");  // the oldest drops out
    world.Step(1, 0.1f);
    ASSERT_EQ(overlay.ShownCount(), 3u);
    EXPECT_EQ(overlay.ShownText(0), "one");
    EXPECT_EQ(overlay.ShownText(2), "four");
}

}  // namespace
}  // namespace uitest
