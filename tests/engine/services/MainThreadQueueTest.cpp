#include "engine/core/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServiceCall.h"
#include "engine/services/ServicePump.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
using engine::services::MainThreadQueue;
using engine::services::ServiceCall;
using engine::services::ServicePump;

TEST(MainThreadQueue, RunsPostsFromOtherThreadsOnlyWhenPumpedInPostingOrder) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) queue.Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Pending(), 3u);
    EXPECT_EQ(queue.Pump(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.Pump(), 0u);
}

TEST(MainThreadQueue, WorkPostedDuringAPumpWaitsForTheNextOne) {
    MainThreadQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        queue.Post(again);
    };
    queue.Post(again);
    queue.Pump();
    EXPECT_EQ(runs, 1);
    queue.Pump();
    EXPECT_EQ(runs, 2);
    queue.Clear();
    EXPECT_EQ(queue.Pump(), 0u);
}

TEST(MainThreadQueue, AThrowingContinuationIsLoggedAndTheOthersStillRun) {
    engine::LogCapture log;
    MainThreadQueue queue;
    bool after = false;
    queue.Post([] { throw std::runtime_error("boom in a callback"); });
    queue.Post([&] { after = true; });
    EXPECT_NO_THROW(queue.Pump());
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains("boom in a callback"));
}

TEST(MainThreadQueue, DelayedWorkRunsOnceItsTimeHasCome) {
    MainThreadQueue queue;
    bool ran = false;
    const auto posted = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ranAt;
    queue.PostAfter(std::chrono::milliseconds(200), [&] {
        ran = true;
        ranAt = std::chrono::steady_clock::now();
    });
    queue.Pump();
    EXPECT_FALSE(ran);
    // Pumped as frames would, until it runs or a generous deadline passes.
    const auto deadline = posted + std::chrono::seconds(5);
    while (!ran && std::chrono::steady_clock::now() < deadline) {
        queue.Pump();
        std::this_thread::yield();
    }
    ASSERT_TRUE(ran);
    EXPECT_GE(ranAt - posted, std::chrono::milliseconds(200)) << "ran before its time";
}

// The pump sits in the Input slot: a routine awaiting a call completed from another thread
// resumes in the first frame after the post, and per-frame hooks of that frame see the delivery.
class Awaiter : public engine::Component {
public:
    ServiceCall call = ServiceCall::Pending();
    bool sawDeliveryInUpdate = false;
    bool delivered = false;
    std::uint64_t resumedInFrame = 0;
    void OnUpdate() override {
        if (delivered) sawDeliveryInUpdate = true;
    }
    engine::Routine Wait() {
        co_await call.Wait();
        resumedInFrame = engine::Time::FrameCount();
    }
};

TEST(ServicePump, DeliversInTheInputSlotAndResumesAwaitingRoutinesInTheSameFrame) {
    MainThreadQueue queue;
    ServicePump pump(queue);
    test::TestWorld world;
    world.AddSystem(&pump);
    auto* awaiter = world.CreateObject("Awaiter")->AddComponent<Awaiter>();
    awaiter->StartRoutine(awaiter->Wait());
    world.Step(3);
    EXPECT_EQ(awaiter->resumedInFrame, 0u);

    std::thread worker([&] {
        queue.Post([awaiter] {
            awaiter->delivered = true;
            awaiter->call.Succeed();
        });
    });
    worker.join();
    const std::uint64_t before = engine::Time::FrameCount();
    world.Step(1);
    EXPECT_TRUE(awaiter->sawDeliveryInUpdate);
    EXPECT_EQ(awaiter->resumedInFrame, before + 1);
    world.RemoveSystem(&pump);
}

TEST(ServiceCall, OnlyTheFirstCompletionCountsAndAFailureAlwaysHasAMessage) {
    ServiceCall call = ServiceCall::Pending();
    ServiceCall copy = call;
    EXPECT_FALSE(copy.Done());
    call.Fail("");
    EXPECT_TRUE(copy.Done());
    EXPECT_FALSE(copy.Succeeded());
    EXPECT_FALSE(copy.Error().empty());
    call.Succeed();
    EXPECT_FALSE(copy.Succeeded());
}

}  // namespace
