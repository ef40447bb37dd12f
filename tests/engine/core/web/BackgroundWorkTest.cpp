// What holds for both takes on BackgroundWork: the desktop's threads and the page's steps after
// each frame (this file is built against each).
#include "engine/core/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace engine {
namespace {

TEST(BackgroundWorkTest, StartingAnotherJobFinishesTheOneRunning) {
    BackgroundWork work;
    std::vector<int> done;
    work.Start([&done, i = 0]() mutable {
        done.push_back(i++);
        return i < 5;
    });
    std::atomic<int> second{0};
    work.Start([&second] {
        ++second;
        return false;
    });
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    work.Stop();
}

TEST(BackgroundWorkTest, AStoppedJobRunsNoFurtherStep) {
    std::atomic<long> steps{0};
    {
        BackgroundWork work;
        work.Start([&steps] {
            ++steps;
            return true;  // endless: only Stop ends it
        });
        BackgroundWork::RunSteps(0.001);
        work.Stop();
        const long stopped = steps;
        BackgroundWork::RunSteps(0.001);
        EXPECT_EQ(steps, stopped);
    }
    // A destroyed owner's job is gone as well.
    const long before = steps;
    {
        BackgroundWork work;
        work.Start([&steps] {
            ++steps;
            return true;
        });
    }
    BackgroundWork::RunSteps(0.001);
    const long after = steps;
    BackgroundWork::RunSteps(0.001);
    EXPECT_EQ(steps, after);
    EXPECT_GE(after, before);
}

}  // namespace
}  // namespace engine
