// Frame pacing: the target rate capped by the display, the display's rate without a target, and
// real sleeping when nothing else holds the frames back.
#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using engine::render::FramePacer;

TEST(FramePacer, RateIsTheTargetCappedByTheDisplay) {
    struct Case {
        int target, refresh, expected;
    };
    const Case cases[] = {
        {90, 60, 60},    // the game's 90 on a 60 Hz screen
        {90, 144, 90},
        {90, 0, 90},     // the display does not say
        {-1, 144, 144},  // no target: the display's own rate
        {-1, 0, 60},
        {30, 60, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(FramePacer::RateFor(c.target, c.refresh), c.expected) << c.target << " on " << c.refresh;
}

TEST(FramePacer, SleepsToTheRateWithoutVsyncAndReportsTheRealStep) {
    FramePacer pacer;
    const auto began = std::chrono::steady_clock::now();
    float total = 0.0f;
    for (int i = 0; i < 5; ++i) total += pacer.Pace(100, 0, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GE(seconds, 0.049);
    EXPECT_GE(total, 0.049f);
    EXPECT_NEAR(total, seconds, 0.02);
    // A swap that really waits for the display leaves nothing to sleep: a frame already as long as
    // the period returns at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    const auto before = std::chrono::steady_clock::now();
    const float step = pacer.Pace(-1, 100, true);
    EXPECT_GE(step, 0.012f);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 0.005);
}

}  // namespace
