/*
 * Tests how frame time is capped, scaled and split into fixed physics steps. A component counts
 * the steps and notes the delta it reads inside them, while the tests feed chosen frame lengths to
 * the world and read the clock afterwards. Time left over from one frame carries into the next.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Component;
using engine::Time;
using test::TestWorld;

namespace {
struct StepCounter : Component {
    int steps = 0;
    // Negative until a first step has run, so it cannot be mistaken for a real delta.
    float deltaSeen = -1.0f;
    void OnPhysicsStep() override {
        ++steps;
        // During a physics step this reads the fixed 0.02 s, not the length of the frame.
        deltaSeen = Time::Delta();
    }
};
}  // namespace

TEST(Time, AccumulatorTable) {
    struct Case {
        float frame, scale;
        int expectedSteps;     // after one frame
        float delta, unscaled;  // what the frame reads
    };
    // Steps are whole multiples of 0.02 s: a 0.05 s frame gives 2 and leaves 0.01 s. The cap comes
    // before the scale, so 0.5 s at half scale becomes 0.3333 * 0.5 = 0.1667 s, which is 8 steps.
    const Case cases[] = {
        {0.016f, 1.0f, 0, 0.016f, 0.016f}, {0.05f, 1.0f, 2, 0.05f, 0.05f},
        {0.5f, 1.0f, 16, 0.333333f, 0.333333f},  // 0.5 is capped at 1/3 s
        {0.016f, 0.5f, 0, 0.008f, 0.016f}, {0.05f, 0.5f, 1, 0.025f, 0.05f}, {0.5f, 0.5f, 8, 0.166667f, 0.333333f},
        {0.016f, 0.0f, 0, 0.0f, 0.016f},   {0.05f, 0.0f, 0, 0.0f, 0.05f},   {0.5f, 0.0f, 0, 0.0f, 0.333333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale);
        TestWorld w;
        auto* counter = w.CreateObject()->AddComponent<StepCounter>();
        Time::SetScale(c.scale);
        w.Step(1, c.frame);
        EXPECT_EQ(counter->steps, c.expectedSteps);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(counter->deltaSeen, 0.02f);
        }
        EXPECT_NEAR(Time::Delta(), c.delta, 1e-6f);
        EXPECT_NEAR(Time::UnscaledDelta(), c.unscaled, 1e-6f);
    }
}

TEST(Time, StepsCatchUpOverFramesWithoutDrift) {
    TestWorld w;
    auto* counter = w.CreateObject()->AddComponent<StepCounter>();
    // One frame of 0.0167 s is shorter than a step, so the count of 10 / 0.02 = 500 is reached
    // only if remainders are carried over exactly enough.
    w.Step(600, 1.0f / 60.0f);  // 10 s
    EXPECT_EQ(counter->steps, 500);
}

TEST(Time, ScaleChangeAppliesFromTheNextFrame) {
    struct Freezer : Component {
        // Changed during frame 1, yet that frame keeps its 0.1 s; scaled time stops in frame 2
        // while unscaled time runs on to 0.2 s.
        void OnUpdate() override { Time::SetScale(0.0f); }
    };
    TestWorld w;
    w.CreateObject()->AddComponent<Freezer>();
    w.Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Time::Delta(), 0.1f);
    EXPECT_FLOAT_EQ(Time::Now(), 0.1f);
    w.Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Time::Delta(), 0.0f);
    EXPECT_FLOAT_EQ(Time::Now(), 0.1f);
    EXPECT_NEAR(Time::UnscaledNow(), 0.2f, 1e-6);
}
