/*
 * Checks the timing of AnimationHelper routines and a few scene and vector helpers inside small
 * test worlds. Drive builds a world with a fixed frame length, starts one routine on a Host and
 * steps until it ends, so the cases compare both the values passed to the callback and the number
 * of frames. The first callback comes from StartRoutine itself, before any step, which is why five
 * values fit in four quarter steps.
 */
#include "game/core/AnimationHelper.h"
#include "game/core/Extensions.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using game::core::AnimationHelper;
using ::testing::ElementsAre;

namespace {
struct Host : engine::Component {};

// Runs one routine to its end and returns the callback values and the frames it took.
struct Outcome {
    std::vector<float> values;
    int framesUntilEnd = 0;
};
template <class Make>
Outcome Drive(Make make, float delta = 0.25f, int maxFrames = 50) {
    test::TestWorld w(delta);
    auto* host = w.CreateObject()->AddComponent<Host>();
    Outcome r;
    auto id = host->StartRoutine(make([&r](float v) { r.values.push_back(v); }));
    // The frame limit keeps a routine that never ends from hanging the run; framesUntilEnd then
    // reads maxFrames and the comparison fails.
    while (w.Routines().IsRunning(id) && r.framesUntilEnd < maxFrames) {
        w.Step();
        ++r.framesUntilEnd;
    }
    return r;
}
}  // namespace

TEST(AnimationHelper, LinearAtQuarterStepsCallsFiveTimesAndEndsAFrameAfterOne) {
    Outcome r = Drive([](auto cb) { return AnimationHelper::AnimateLinear(0.0f, 1.0f, cb); });
    EXPECT_THAT(r.values, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f, 1.0f));
    // Step four delivers 1.0 and the routine is still running then; the fifth step only lets it
    // finish.
    EXPECT_EQ(r.framesUntilEnd, 5);
}

TEST(AnimationHelper, EaseInOutMapsEachLinearProgress) {
    Outcome r = Drive([](auto cb) { return AnimationHelper::AnimateEaseInOut(1.0f, cb); });
    ASSERT_EQ(r.values.size(), 5u);
    for (std::size_t i = 0; i < r.values.size(); ++i) {
        // Smoothstep of the linear progress: p = 0.25 gives 0.1875 - 0.03125 = 0.15625, while 0,
        // 0.5 and 1 map to themselves.
        const float p = static_cast<float>(i) * 0.25f;
        EXPECT_NEAR(r.values[i], 3 * p * p - 2 * p * p * p, 1e-6f);
    }
}

TEST(AnimationHelper, StartAtTheEndAndZeroDurationCallOnceWithOne) {
    Outcome atEnd = Drive([](auto cb) { return AnimationHelper::AnimateLinear(1.0f, 1.0f, cb); });
    EXPECT_THAT(atEnd.values, ElementsAre(1.0f));
    EXPECT_EQ(atEnd.framesUntilEnd, 1);
    Outcome zero = Drive([](auto cb) { return AnimationHelper::AnimateLinear(0.0f, 0.0f, cb); });
    EXPECT_THAT(zero.values, ElementsAre(1.0f));
    EXPECT_EQ(zero.framesUntilEnd, 1);
}

TEST(AnimationHelper, NoCallbackRunsTheSameFramesAndPauseRepeatsTheValue) {
    test::TestWorld w(0.25f);
    auto* host = w.CreateObject()->AddComponent<Host>();
    auto id = host->StartRoutine(AnimationHelper::AnimateLinear(1.0f, nullptr));
    int frames = 0;
    while (w.Routines().IsRunning(id) && frames < 50) w.Step(), ++frames;
    EXPECT_EQ(frames, 5);

    std::vector<float> values;
    engine::Time::SetScale(0.0f);
    host->StartRoutine(AnimationHelper::AnimateLinear(1.0f, [&](float v) { values.push_back(v); }));
    // One call at the start plus three steps gives four values, and at scale 0 no time passes, so
    // progress stays at 0.
    w.Step(3);
    EXPECT_THAT(values, ElementsAre(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(UiExtensions, TreeHelpers) {
    test::TestWorld w;
    engine::Object* root = w.CreateObject("root");
    engine::Object* a = w.CreateObject("A", &root->GetTransform());
    engine::Object* a1 = w.CreateObject("A1", &a->GetTransform());
    engine::Object* b = w.CreateObject("B", &root->GetTransform());
    std::vector<engine::Object*> list;
    game::core::SceneObjectExtensions::GetChildRecursive(root, list);
    EXPECT_THAT(list, ElementsAre(a, a1, b));
    // Now two objects at different depths share the name, so the search order shows.
    a1->SetName("B");
    std::vector<engine::Object*> found;
    game::core::TransformExtensions::FindSceneObject(root->GetTransform(), "B", [&](engine::Object& o) { found.push_back(&o); });
    EXPECT_THAT(found, ElementsAre(a1, b));  // deepest first
    game::core::TransformExtensions::Clear(root->GetTransform());
    // The children stay attached until the next step, so code that counts them right after Clear
    // sees the old number.
    EXPECT_EQ(root->GetTransform().ChildCount(), 2u);
    w.Step();
    EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(game::core::Vector3Extensions::GetCenter(nullptr), glm::vec3(0));
    std::vector<glm::vec3> one{{1, 2, 3}};
    EXPECT_EQ(game::core::Vector3Extensions::GetCenter(&one), glm::vec3(1, 2, 3));
}
