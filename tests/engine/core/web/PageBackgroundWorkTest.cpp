// The page's BackgroundWork: nothing runs until the frame loop hands it time.
#include "engine/core/BackgroundWork.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(PageBackgroundWorkTest, StepsRunInTheFramesTimeInStartOrder) {
    std::string order;
    BackgroundWork first;
    BackgroundWork second;
    first.Start([&order, n = 0]() mutable {
        order += 'a';
        return ++n < 2;
    });
    second.Start([&order] {
        order += 'b';
        return false;
    });
    EXPECT_EQ(order, "");  // Start runs nothing by itself
    BackgroundWork::RunSteps(0.0);
    EXPECT_EQ(order, "a");  // one step even when the frame has no time left
    BackgroundWork::RunSteps(1.0);
    EXPECT_EQ(order, "aab");
    BackgroundWork::RunSteps(1.0);
    EXPECT_EQ(order, "aab");
}

}  // namespace
}  // namespace engine
