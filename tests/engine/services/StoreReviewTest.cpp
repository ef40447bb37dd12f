// The desktop store review service: one launch per ticket, and the stand-in that refuses.
#include "engine/core/Log.h"
#include "engine/services/DesktopStoreReview.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine::services;

// The request and the launch both answer through the queue, so each needs frames stepped before
// its result can be read.
TEST(StoreReviewTest, DesktopRequestAndLaunchSucceedOnceAndSayWhatAStoreWouldShow) {
    MainThreadQueue queue;
    ServicePump pump(queue);
    test::TestWorld world;
    world.AddSystem(&pump);
    DesktopStoreReview store("Footfall", queue);
    engine::LogCapture log;

    ReviewFlowRequest request = store.RequestReviewFlow();
    EXPECT_FALSE(request.Done());
    world.Step(2);
    ASSERT_TRUE(request.Done());
    EXPECT_EQ(request.ErrorCode(), ReviewFlowRequest::kNoError);
    ASSERT_TRUE(request.Info());

    ServiceCall launch = store.LaunchReviewFlow(*request.Info());
    // Checked before any frame is stepped: the log line is written inside the launch call, while
    // its success arrives only with the frames that follow.
    EXPECT_TRUE(log.Contains("review flow for Footfall"));
    world.Step(2);
    EXPECT_TRUE(launch.Succeeded());
    EXPECT_EQ(store.Launches(), 1);

    EXPECT_FALSE(store.LaunchReviewFlow(*request.Info()).Succeeded());  // used up
    EXPECT_FALSE(store.LaunchReviewFlow(ReviewInfo{42}).Succeeded());  // never handed out
    // The refused launches leave the count at 1, so it counts launches that were accepted, not
    // calls.
    EXPECT_EQ(store.Launches(), 1);
}

TEST(StoreReviewTest, WithoutAServiceEveryRequestIsRefused) {
    test::TestWorld world;
    ServicePump pump;
    world.AddSystem(&pump);
    ReviewFlowRequest request = Services::StoreReview().RequestReviewFlow();
    world.Step(3);
    // A refusal still completes the request, so a caller waiting on Done() goes on and finds an
    // error code and no info to launch with.
    ASSERT_TRUE(request.Done());
    EXPECT_NE(request.ErrorCode(), ReviewFlowRequest::kNoError);
    EXPECT_FALSE(request.Info());
}
