// The frame report's arithmetic: percentiles from the histogram, the longest frame, and
// allocations counted only after the warm-up, the main thread's apart from the others'.
#include "app/footfall/FrameStatistics.h"

#include <gtest/gtest.h>

namespace {

using footfall::FrameStatistics;

TEST(FrameStatistics, PercentilesLongestFrameAndAllocationsAfterTheWarmUp) {
    FrameStatistics stats(10);
    std::uint64_t main = 0, all = 0;
    for (int frame = 0; frame < 110; ++frame) {
        // Warm-up frames allocate a lot and are slow; afterwards 98 frames of 1 ms, one of 5 ms,
        // one of 40 ms, and one allocation every other frame plus three per frame elsewhere.
        double seconds = frame < 10 ? 0.020 : 0.001;
        if (frame == 50) seconds = 0.005;
        if (frame == 80) seconds = 0.040;
        if (frame < 10) {
            main += 100;
            all += 100;
        } else {
            main += frame % 2;
            all += frame % 2 + 3;
        }
        stats.Record(frame, seconds, main, all);
    }
    EXPECT_EQ(stats.Frames(), 110);
    EXPECT_EQ(stats.MeasuredFrames(), 100);
    EXPECT_NEAR(stats.PercentileSeconds(0.5), 0.001, 1.5e-5);  // to a 10 µs bucket
    EXPECT_NEAR(stats.PercentileSeconds(0.99), 0.020, 1.5e-5);  // the warm-up frames count for time
    EXPECT_DOUBLE_EQ(stats.MaxSeconds(), 0.040);
    EXPECT_EQ(stats.MaxFrame(), 81);
    EXPECT_DOUBLE_EQ(stats.AllocationsPerFrame(), 0.5);
    EXPECT_DOUBLE_EQ(stats.OtherThreadAllocationsPerFrame(), 3.0);
    EXPECT_EQ(stats.AllocatingFrames(), 50) << "the odd frames after the warm-up; the others' allocations do not count";
    EXPECT_EQ(stats.LongestSteadyRun(), 1);
    const std::string summary = stats.Summary(true);
    EXPECT_NE(summary.find("max 40.00 ms (frame 81)"), std::string::npos) << summary;
    EXPECT_NE(summary.find("0.5 heap allocations per frame over frames 11-110 (main thread; 3 in other threads; 50 frames allocated, at most 1 in a row did not)"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("did not); first allocating frames 12 (1), 14 (1), 16 (1), 18 (1), 20 (1), 22 (1), 24 (1), 26 (1)"),
              std::string::npos)
        << "the first eight are listed, 1-based\n" << summary;
    EXPECT_NE(stats.Summary(false).find("not counted"), std::string::npos);
}

TEST(FrameStatistics, TheLongestSteadyRunIsCountedFromTheWarmUpOn) {
    FrameStatistics stats(5);
    std::uint64_t main = 0;
    // Allocations in the warm-up, in frames 9 and 31 (1-based), and none after.
    for (int frame = 0; frame < 100; ++frame) {
        if (frame < 5 || frame == 8 || frame == 30) main += 2;
        stats.Record(frame, 0.001, main, main);
    }
    EXPECT_EQ(stats.AllocatingFrames(), 2);
    EXPECT_EQ(stats.LongestSteadyRun(), 69);
    ASSERT_EQ(stats.FirstAllocatingFrames().size(), 2u);
    EXPECT_EQ(stats.FirstAllocatingFrames()[0].frame, 9);
    EXPECT_EQ(stats.FirstAllocatingFrames()[1].frame, 31);
    EXPECT_EQ(stats.FirstAllocatingFrames()[1].allocations, 2u);
    const std::string summary = stats.Summary(true);
    EXPECT_NE(summary.find("2 frames allocated, at most 69 in a row did not); first allocating frames 9 (2), 31 (2)"), std::string::npos)
        << summary;
}

// Start-up work that outlasts the warm-up (its answers allocate, on both threads) is not steady
// play: counting starts after the last settling frame, and only then.
TEST(FrameStatistics, SettlingWorkLengthensTheWarmUp) {
    for (const int lastSettling : {3, 20}) {
        FrameStatistics stats(10);
        std::uint64_t main = 0, all = 0;
        for (int frame = 0; frame < 50; ++frame) {
            const bool settling = frame <= lastSettling;
            if (settling) main += 1, all += 4;
            if (frame == 40) main += 2, all += 2;
            stats.Record(frame, 0.001, main, all, settling);
        }
        const int warmUp = std::max(10, lastSettling + 1);
        EXPECT_EQ(stats.MeasuredFrames(), 50 - warmUp) << lastSettling;
        EXPECT_EQ(stats.AllocatingFrames(), 1) << lastSettling;
        EXPECT_DOUBLE_EQ(stats.OtherThreadAllocationsPerFrame(), 0.0) << lastSettling;
        EXPECT_NE(stats.Summary(true).find("over frames " + std::to_string(warmUp + 1) + "-50"), std::string::npos)
            << stats.Summary(true);
    }
}

TEST(FrameStatistics, TheWarmUpIsATenthWithinItsBounds) {
    EXPECT_EQ(FrameStatistics::WarmUpFor(3000), 300);
    EXPECT_EQ(FrameStatistics::WarmUpFor(200), 60);
    EXPECT_EQ(FrameStatistics::WarmUpFor(100), 50);
    EXPECT_EQ(FrameStatistics::WarmUpFor(1), 0);
    FrameStatistics tooShort(FrameStatistics::WarmUpFor(1));
    tooShort.Record(0, 0.001, 0, 0);
    EXPECT_EQ(tooShort.MeasuredFrames(), 1);
}

}  // namespace
