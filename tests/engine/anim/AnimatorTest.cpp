// The animator's state machine and events: when plays take effect, what a start time does,
// which events fire in which frame, who receives them, and what a disabled animator does.
#include "AnimFixture.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Googletest builds a new fixture for each test, so frame counts start over and the "@" numbers
// below count steps from the start of the test.
class AnimatorTest : public ::testing::Test, public AnimFixture {
protected:
    void SetUp() override {
        // The events stand in the file with the later one first, yet the tests expect Hit before
        // Finish, so the firing order has to come from the times.
        Add("anim/attack.json", R"({"$type": "AnimationClip", "length": 0.5,
            "tracks": [{"path": "thigh", "rotation": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}],
            "events": [{"time": 0.5, "method": "Finish"}, {"time": 0.2, "method": "Hit"}]})");
        // One event sits on each edge of the loop, where the end of one pass and the start of the
        // next fall into the same frame.
        Add("anim/spin.json", R"({"$type": "AnimationClip", "length": 0.25,
            "events": [{"time": 0, "method": "Begin"}, {"time": 0.25, "method": "Tick"}]})");
        // The second TakeFloat has a whole number as its argument, which must still reach a float
        // parameter. Nobody, at 0.1, matches no registered method and falls within the first 1/8 s
        // frame.
        Add("anim/args.json", R"({"$type": "AnimationClip", "length": 0.25, "events": [
            {"time": 0, "method": "TakeInt", "arg": 3}, {"time": 0, "method": "TakeFloat", "arg": 2.5},
            {"time": 0, "method": "TakeText", "arg": "hi"}, {"time": 0, "method": "TakeFlag", "arg": true},
            {"time": 0, "method": "TakeFloat", "arg": 4}, {"time": 0.1, "method": "Nobody"}]})");
        Add("anim/wave.json", R"({"$type": "AnimationClip", "length": 0.25})");
        // Attack, Hold, Fast and Scaled share one clip and differ only in speed and follow-on, so
        // a difference in their journals comes from the state settings. Upper rests in a state
        // without a clip.
        Add("anim/test.json", R"({"$type": "AnimatorController",
            "parameters": {"Speed": 1, "PlanarSpeed": 0},
            "layers": [
              {"name": "Base", "defaultState": "Idle", "states": [
                {"name": "Idle", "clip": "anim/idle.json", "loop": true},
                {"name": "Attack", "clip": "anim/attack.json", "next": "Idle"},
                {"name": "Hold", "clip": "anim/attack.json"},
                {"name": "Spin", "clip": "anim/spin.json", "loop": true},
                {"name": "Fast", "clip": "anim/attack.json", "speed": 2, "next": "Idle"},
                {"name": "Scaled", "clip": "anim/attack.json", "speedParameter": "Speed", "next": "Idle"},
                {"name": "Args", "clip": "anim/args.json"}]},
              {"name": "Upper", "defaultState": "Empty", "states": [
                {"name": "Empty"},
                {"name": "Wave", "clip": "anim/wave.json", "next": "Empty"}]}]})");
        animator = MakeRig("anim/test.json");
    }

    // Layer 0's state after each of n frames.
    std::vector<std::string> StatesOver(int frames) {
        std::vector<std::string> states;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            states.push_back(animator->CurrentStateName(0));
        }
        return states;
    }

    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EventsFireOnceInTheirFramesThenTheStateHandsOver) {
    EXPECT_EQ(animator->CurrentStateName(0), "Idle") << "the default state before any evaluation";
    animator->Play("Attack");
    // 1/8 s frames: 0.2 is crossed in frame 2; the end, 0.5, is reached exactly in frame 4.
    EXPECT_THAT(StatesOver(6), ElementsAre("Attack", "Attack", "Attack", "Idle", "Idle", "Idle"));
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2", "rec:Finish@4"));
    // The state read after frame 4 is already Idle, while the Recorder, asked from inside Finish
    // in that same frame, still saw Attack.
    EXPECT_EQ(recorder->stateSeen, "Attack") << "end events fire before the hand-over";
}

struct RestartCase {
    const char* name;
    // A fraction of the clip's length, not seconds. No value is a case of its own and differs from
    // 0, which asks for a restart.
    std::optional<float> start;
    std::vector<std::string> journal;
    // Googletest picks this up to print the parameter by its name in failure messages.
    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
};

class PlayAgainTest : public AnimatorTest, public ::testing::WithParamInterface<RestartCase> {};

// Three frames into "Attack" (time 0.375, the hit behind it), "Attack" is played again.
TEST_P(PlayAgainTest, StartTimeDecidesWhetherTheStateRestarts) {
    animator->Play("Attack");
    world.Step(3);
    // Three frames are 0.375 s, and 0.375 / 0.5 is 0.75.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 0.75f);
    animator->Play("Attack", 0, GetParam().start);
    world.Step(4);
    EXPECT_EQ(journal, GetParam().journal);
}

// The second play comes after frame 3. From 0, the time passes 0.2 in frame 5 and reaches 0.5 in
// frame 7. A start of 0.5 is 0.25 s, past the hit, and ends two frames later. A start of 0.4 is
// exactly 0.2 s, so the hit fires in frame 4, and the times 0.325, 0.45 and 0.575 put the finish
// in frame 6.
INSTANTIATE_TEST_SUITE_P(Starts, PlayAgainTest,
                         ::testing::Values(RestartCase{"NoStartKeepsItsTime", std::nullopt, {"rec:Hit@2", "rec:Finish@4"}},
                                           RestartCase{"StartZeroRestarts", 0.0f, {"rec:Hit@2", "rec:Hit@5", "rec:Finish@7"}},
                                           RestartCase{"StartHalfwaySkipsTheHit", 0.5f, {"rec:Hit@2", "rec:Finish@5"}},
                                           RestartCase{"StartOnTheEventFiresIt", 0.4f, {"rec:Hit@2", "rec:Hit@4", "rec:Finish@6"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving out the start keeps the time only when the state is already playing; a different state
// starts at 0. Attack begins with frame 2 and crosses 0.2 in frame 3. Spin's Tick, due in frame 2,
// is lost with the state.
TEST_F(AnimatorTest, PlayingAnotherStateWithoutStartBeginsIt) {
    animator->Play("Spin");
    world.Step(1);
    animator->Play("Attack");
    world.Step(2);
    EXPECT_THAT(journal, ElementsAre("rec:Begin@1", "rec:Hit@3"));
}

// Plays from a per-frame hook and reads the state there and in the late hook of the same frame.
struct SameFramePlayer : Component {
    Animator* animator = nullptr;
    std::string inUpdate, inLate;
    void OnUpdate() override {
        if (GetWorld().TimeData().frameCount != 2) return;
        // Play only leaves a request. The state changes at the next evaluation, which comes after
        // the update hooks and before the late ones, so the query on the next line still gets the
        // old state.
        animator->Play("Attack", 0);
        inUpdate = animator->CurrentStateName(0);
    }
    void OnLateUpdate() override {
        if (GetWorld().TimeData().frameCount == 2) inLate = animator->CurrentStateName(0);
    }
};

TEST_F(AnimatorTest, SameFrameQueryAfterPlayShowsTheOldState) {
    auto* player = world.CreateObject("Player")->AddComponent<SameFramePlayer>();
    player->animator = animator;
    world.Step(2);
    EXPECT_EQ(player->inUpdate, "Idle");
    EXPECT_TRUE(animator->IsInState(0, "Attack"));
    EXPECT_EQ(player->inLate, "Attack") << "applied by the evaluation between the two hooks";
}

TEST_F(AnimatorTest, AnimatorThatIsNotLiveFiresNothingAndMovesNothing) {
    // Both passes use the same animator. The first ends with Fast handed over to Idle, which is
    // the state the second pass expects to find; the frame count runs on, so the expected entries
    // are built from it.
    for (bool viaObject : {false, true}) {
        SCOPED_TRACE(viaObject ? "object inactive" : "animator disabled");
        journal.clear();
        Transform& thigh = Bone(animator, "thigh");
        const math::Quaternion pose = math::Euler(0, 45, 0);
        // Fast has a track on the thigh, so an evaluation during the pause would overwrite this
        // rotation and show up in the comparison.
        thigh.SetLocalRotation(pose);
        animator->Play("Fast", 0, 0.0f);
        if (viaObject)
            animator->GetObject().SetActive(false);
        else
            animator->SetEnabled(false);
        // Eight frames would be enough to play Fast four times over, so a paused animator that
        // still kept time would be noticed.
        world.Step(8);
        EXPECT_THAT(journal, IsEmpty());
        EXPECT_TRUE(math::Approximately(thigh.LocalRotation(), pose));
        EXPECT_EQ(animator->CurrentStateName(0), "Idle");

        if (viaObject)
            animator->GetObject().SetActive(true);
        else
            animator->SetEnabled(true);
        // At speed 2 a frame covers 0.25 s of the clip: the hit falls in the first of these frames
        // and the finish in the second.
        world.Step(2);
        EXPECT_THAT(journal, ElementsAre("rec:Hit@" + std::to_string(world.TimeData().frameCount - 1),
                                         "rec:Finish@" + std::to_string(world.TimeData().frameCount)))
            << "the held play runs once the animator is live again";
        EXPECT_FALSE(math::Approximately(thigh.LocalRotation(), pose));
    }
}

// Receivers on one object are called in the order they were added: MakeRig's Recorder first, then
// Echo.
TEST_F(AnimatorTest, EventReachesEveryComponentOfTheObjectThatDefinesIt) {
    animator->GetObject().AddComponent<Echo>()->journal = &journal;
    // A child's receiver is not the animator's object.
    auto* childRecorder = Bone(animator, "thigh").GetObject().AddComponent<Recorder>();
    childRecorder->journal = &journal;
    childRecorder->label = "child";
    animator->Play("Attack");
    world.Step(2);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2", "echo:Hit@2"));
}

TEST_F(AnimatorTest, ConstantsReachTheirMethodsAndAnEventWithoutReceiverIsAnError) {
    LogCapture log;
    animator->Play("Args");
    // A single frame covers 0 to 0.125, so it fires the five events at 0, in the order of the
    // file, and also looks for the receiver of the one at 0.1.
    world.Step(1);
    EXPECT_THAT(journal, ElementsAre("rec:TakeInt 3@1", "rec:TakeFloat 2.500000@1", "rec:TakeText hi@1", "rec:TakeFlag true@1",
                                     "rec:TakeFloat 4.000000@1"));
    EXPECT_TRUE(log.Contains("Animator on 'Rig': animation event 'Nobody' of state 'Args' has no receiver")) << log.Lines().size();
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventsOnEveryLoop) {
    animator->Play("Spin");
    world.Step(4);
    // The start of each loop and its end (0.25) are both crossed; 0 fires on entry too.
    EXPECT_THAT(journal, ElementsAre("rec:Begin@1", "rec:Tick@2", "rec:Begin@2", "rec:Tick@4", "rec:Begin@4"));
    // Normalized time isn't wrapped for a loop: 0.5 s of a 0.25 s clip reads as 2.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 2.0f);
}

// One frame brings Attack to 0.125, short of the hit at 0.2. The eight frames after the change
// would have been ample for both events had the old state kept running.
TEST_F(AnimatorTest, StateLeftEarlyNeverFiresItsLaterEvents) {
    animator->Play("Attack");
    world.Step(1);
    animator->Play("Idle");
    world.Step(8);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(AnimatorTest, EventsCrossedInOneEvaluationFireInTimeOrder) {
    animator->Play("Fast");  // 0.25 s at speed 2; the frame is capped at 1/3 s
    // A step of 1 s is asked for and cut to 1/3 s. At speed 2 that is 0.667 s of clip time, more
    // than the 0.5 s clip, so both events and the hand-over fall in one evaluation.
    world.Step(1, 1.0f);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@1", "rec:Finish@1"));
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    // A third of a second, less the 0.25 s "Fast" took, carried into "Idle".
    EXPECT_NEAR(animator->NormalizedTime(0), 1.0f / 3.0f - 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, StateWithoutFollowOnHoldsItsEndUntilRestarted) {
    animator->Play("Hold");
    world.Step(6);
    EXPECT_TRUE(animator->IsInState(0, "Hold"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(0), 1.0f);
    // Hold is already the current state, so playing it without a start continues it at its end
    // instead of restarting. Only the explicit 0 further down, asked after frame 10, brings the
    // hit and finish back, in frames 12 and 14.
    animator->Play("Hold");
    world.Step(4);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2", "rec:Finish@4")) << "continuing an ended state fires nothing";
    animator->Play("Hold", 0, 0.0f);
    world.Step(4);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2", "rec:Finish@4", "rec:Hit@12", "rec:Finish@14"));
}

TEST_F(AnimatorTest, SpeedAndSpeedParameterScaleTheStatesTime) {
    struct Case {
        const char* state;
        float speedParameter;
        int finishFrame;  // 0: never within 20 frames
    };
    // The finish frame is 0.5 s divided by the clip time covered per frame: at half speed that is
    // 0.0625, so 8 frames, and at double speed 0.25, so 2. A factor of zero or below never reaches
    // the end.
    for (const Case& c : {Case{"Attack", 1.0f, 4}, Case{"Fast", 1.0f, 2}, Case{"Scaled", 0.5f, 8}, Case{"Scaled", 2.0f, 2},
                          Case{"Scaled", 0.0f, 0}, Case{"Scaled", -1.0f, 0}}) {
        SCOPED_TRACE(std::string(c.state) + " x" + std::to_string(c.speedParameter));
        journal.clear();
        animator->SetFloat("Speed", c.speedParameter);
        // The explicit start matters between cases: the one with factor 0 leaves the animator
        // inside Scaled, and a play without a start would carry on from there.
        animator->Play(c.state, 0, 0.0f);
        // Frames are counted from the play, not from the start of the test, so that each case can
        // be compared with its own finishFrame.
        const auto first = world.TimeData().frameCount + 1;
        int finished = 0;
        for (int i = 0; i < 20 && !finished; ++i) {
            world.Step();
            // Searching backwards from position 0 can match only there, so this tests for a prefix
            // and ignores the frame number behind it.
            if (!journal.empty() && journal.back().rfind("rec:Finish", 0) == 0) finished = static_cast<int>(world.TimeData().frameCount - first + 1);
        }
        EXPECT_EQ(finished, c.finishFrame);
    }
}

TEST_F(AnimatorTest, FloatParametersAreKeptPerAnimatorAndUnknownNamesWarn) {
    // Both rigs load the same controller, so the value set on one would appear on the other if
    // parameters were stored in the asset and not per animator.
    Animator* other = MakeRig("anim/test.json", "Other");
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f) << "the controller's default";
    animator->SetFloat("PlanarSpeed", 2.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("PlanarSpeed"), 2.5f);
    EXPECT_FLOAT_EQ(other->GetFloat("PlanarSpeed"), 0.0f);

    LogCapture log;
    animator->SetFloat("Nope", 3.0f);
    EXPECT_TRUE(log.Contains("Animator on 'Rig': parameter 'Nope' does not exist"));
    // Without clearing, the message left by SetFloat would satisfy the check meant for GetFloat.
    log.Clear();
    EXPECT_FLOAT_EQ(animator->GetFloat("Nope"), 0.0f);
    EXPECT_TRUE(log.Contains("parameter 'Nope' does not exist"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
}

TEST_F(AnimatorTest, LayersPlayIndependentlyAndLayerMinusOneFindsTheFirstWithTheState) {
    // Neither call names a layer, so each goes to the first layer that has the state: Attack is
    // found on Base and Wave on Upper.
    animator->Play("Attack");
    animator->Play("Wave");  // only on "Upper"
    world.Step(1);
    EXPECT_TRUE(animator->IsInState(0, "Attack"));
    EXPECT_TRUE(animator->IsInState(1, "Wave"));
    world.Step(2);  // "Wave" (0.25 s) has ended and handed over to "Empty"
    EXPECT_EQ(animator->CurrentStateName(1), "Empty");
    EXPECT_EQ(animator->CurrentStateName(0), "Attack");
    EXPECT_EQ(animator->LayerCount(), 2);
    // Asking for the state of a layer past the last one gives an empty name, whereas playing on
    // such a layer is logged, as checked below.
    EXPECT_EQ(animator->CurrentStateName(2), "");

    LogCapture log;
    animator->Play("Nope");
    animator->Play("Wave", 0);
    animator->Play("Idle", 2);
    EXPECT_TRUE(log.Contains("no state 'Nope' on any layer"));
    EXPECT_TRUE(log.Contains("no state 'Wave' on layer 0"));
    EXPECT_TRUE(log.Contains("cannot play 'Idle': no layer 2"));
    // The step gives a wrongly accepted play the chance to take effect before the state of Upper
    // is checked again.
    world.Step(1);
    EXPECT_EQ(animator->CurrentStateName(1), "Empty");
}

TEST_F(AnimatorTest, PhysicsModeEvaluatesInPhysicsStepsWithTheFixedStep) {
    // Physics mode has to come last, because the part after the loop relies on the animator still
    // being in it.
    for (auto mode : {AnimatorUpdateMode::Normal, AnimatorUpdateMode::AnimatePhysics}) {
        SCOPED_TRACE(mode == AnimatorUpdateMode::Normal ? "normal" : "physics");
        journal.clear();
        animator->updateMode = mode;
        animator->Play("Attack", 0, 0.0f);
        world.Step(4);
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(recorder->inPhysicsStep, mode == AnimatorUpdateMode::AnimatePhysics);
    }
    // Without physics steps a physics-mode animator stands still, frames or not.
    journal.clear();
    // Four frames add up to only 0.5 s, far short of a 10 s step, so no physics step happens and
    // the play of Fast stays a request.
    world.TimeData().fixedDelta = 10.0f;
    const std::string state = animator->CurrentStateName(0);
    const float time = animator->NormalizedTime(0);
    animator->Play("Fast", 0, 0.0f);
    world.Step(4);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(animator->CurrentStateName(0), state);
    EXPECT_EQ(animator->NormalizedTime(0), time);
}

TEST_F(AnimatorTest, DestroyingTheObjectInsideAnEventEndsItsEvaluation) {
    animator->GetObject().AddComponent<Breaker>();
    animator->GetObject().AddComponent<Echo>()->journal = &journal;
    animator->Play("Fast");  // hit and finish in one evaluation
    // The long step puts Hit and Finish into one evaluation. Recorder gets the hit, then Breaker
    // destroys the object, so neither Echo behind it nor the later Finish may run. The animator
    // and recorder pointers are dead from here on.
    world.Step(1, 1.0f);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@1")) << "nothing after the destroying call";
    EXPECT_EQ(system.AnimatorCount(), 0u);
    // Further frames check that the system no longer reaches for the animator it has lost.
    world.Step(2);
}

TEST_F(AnimatorTest, AFailingEventMethodIsLoggedOnceAndTheNextReceiverAndEventStillRun) {
    // Has to exist before the step that fails, so that the exception thrown by Hit is collected
    // here as an expected failure.
    test::ExpectHookFailures failures;
    animator->GetObject().AddComponent<Failing>();
    animator->GetObject().AddComponent<Echo>()->journal = &journal;
    animator->Play("Attack");
    world.Step(4);
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2", "echo:Hit@2", "rec:Finish@4"));
    ASSERT_EQ(failures.Count(), 1u);
    EXPECT_EQ(failures.Failures()[0].objectPath, "Rig");
    EXPECT_EQ(failures.Failures()[0].hook, "Hit");
    // Matched as a part of the name, so a spelling with its namespace passes too.
    EXPECT_THAT(failures.Failures()[0].componentType, ::testing::HasSubstr("Failing"));
}

TEST_F(AnimatorTest, APlayAskedBeforeTheAnimatorStartedIsKeptForItsFirstEvaluation) {
    Animator* late = nullptr;
    {
        // The inner block matters: the batch must end before the world steps, so that the hooks
        // held back meanwhile can run.
        World::HookBatch batch(world);  // as in a scene load: no hook has run yet
        late = MakeRig("anim/test.json", "Late");
        late->Play("Attack");
    }
    world.Step(2);
    EXPECT_EQ(late->CurrentStateName(0), "Attack");
    // Both rigs share the journal and the label, but the first one stays in Idle, which has no
    // events, so this hit can only come from Late.
    EXPECT_THAT(journal, ElementsAre("rec:Hit@2"));
}

}  // namespace
}  // namespace animtest
