/*
 * Runs coroutines in a world that is stepped by hand and checks the exact frame on which each one
 * resumes. The host component's routines append entries, many stamped with the frame number, to
 * its log; a test starts them, steps the world and compares the log. Starting a routine runs its
 * body at once up to the first wait that suspends, so entries can appear before any step. Further
 * tests cover what ends a routine: a change to its host or object, an explicit stop, or an
 * exception.
 */
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Component;
using engine::EndOfFrame;
using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Time;
using test::TestWorld;
using ::testing::ElementsAre;

namespace {

// The log lives inside the component and dies with it, so a test that destroys the host must not
// read it afterwards.
struct Host : Component {
    std::vector<std::string> log;
    std::uint64_t Frame() const { return Time::FrameCount(); }

    Routine WaitSeconds(float t) {
        log.push_back("begin@" + std::to_string(Frame()));
        co_await Seconds{t};
        log.push_back("end@" + std::to_string(Frame()));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The wait comes before the entry, so a routine started in frame 0 first logs in frame
            // 1. With n at zero or below, the routine finishes without waiting or logging.
            co_await NextFrame{};
            log.push_back("frame@" + std::to_string(Frame()));
        }
    }
    Routine EndOfFrames() {
        co_await EndOfFrame{};
        log.push_back("eof@" + std::to_string(Frame()));
        // This wait is asked for while the end of a frame is already being handled, and it resumes
        // at the end of the following frame, not in the same pass.
        co_await EndOfFrame{};
        log.push_back("eof@" + std::to_string(Frame()));
    }
    Routine Inner(bool waits) {
        log.push_back("inner");
        // When waits is false the routine never suspends, which lets the caller awaiting it carry
        // on within the same call.
        if (waits) co_await NextFrame{};
        log.push_back("inner-done@" + std::to_string(Frame()));
    }
    Routine Outer(bool innerWaits) {
        log.push_back("outer");
        co_await Inner(innerWaits);
        log.push_back("outer-done@" + std::to_string(Frame()));
    }
    // Has no end of its own, so the number of ticks tells for how many frames the scheduler kept
    // it alive.
    Routine Forever() {
        while (true) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
};

}  // namespace

TEST(Routine, OneSecondWaitAtQuarterSecondFramesResumesOnTheFourthFrame) {
    TestWorld w(0.25f);
    w.Step();  // frame 1
    auto* h = w.CreateObject()->AddComponent<Host>();
    h->StartRoutine(h->WaitSeconds(1.0f));
    EXPECT_THAT(h->log, ElementsAre("begin@1"));  // ran synchronously up to the wait
    // Four frames of 0.25 s add up to exactly 1 s, with no rounding in binary. The wait began in
    // frame 1, so it ends in frame 1 + 4 = 5.
    w.Step(4);
    EXPECT_THAT(h->log, ElementsAre("begin@1", "end@5"));
}

TEST(Routine, TimeScaleZeroFreezesSecondsButNotFrameWaits) {
    TestWorld w(0.1f);
    auto* h = w.CreateObject()->AddComponent<Host>();
    Time::SetScale(0.0f);
    h->StartRoutine(h->WaitSeconds(0.05f));
    h->StartRoutine(h->Frames(2));
    h->StartRoutine(h->EndOfFrames());
    // Scaled time stands still for these ten frames, so even a 0.05 s wait stays pending while the
    // frame-based waits go on. Within one frame, next-frame waits resume ahead of end-of-frame
    // waits.
    w.Step(10);
    EXPECT_THAT(h->log, ElementsAre("begin@0", "frame@1", "eof@1", "frame@2", "eof@2"));
    Time::SetScale(1.0f);
    // A single 0.1 s frame at normal scale already covers the 0.05 s wait, so it ends in frame 11.
    w.Step(1);
    EXPECT_EQ(h->log.back(), "end@11");
}

TEST(Routine, EndOfFrameAskedDuringTheFrameResumesInTheSameFrame) {
    struct Asker : Host {
        void OnUpdate() override {
            // The update of frame 2 runs before that frame's end, so the first wait still catches
            // it and only the second moves on to frame 3.
            if (Time::FrameCount() == 2) StartRoutine(EndOfFrames());
        }
    };
    TestWorld w;
    auto* h = w.CreateObject()->AddComponent<Asker>();
    w.Step(4);
    EXPECT_THAT(h->log, ElementsAre("eof@2", "eof@3"));
}

TEST(Routine, NestedRoutineResumesOuterInTheFrameItEndsOrStraightAway) {
    TestWorld w;
    w.Step();
    auto* h = w.CreateObject()->AddComponent<Host>();
    h->StartRoutine(h->Outer(false));
    // No step lies between the start and this check: inner and outer both ran to completion inside
    // StartRoutine.
    EXPECT_THAT(h->log, ElementsAre("outer", "inner", "inner-done@1", "outer-done@1"));
    h->log.clear();
    h->StartRoutine(h->Outer(true));
    w.Step();
    EXPECT_THAT(h->log, ElementsAre("outer", "inner", "inner-done@2", "outer-done@2"));
}

TEST(Routine, LifetimeRules) {
    struct Case {
        const char* name;
        void (*act)(Host&);
        bool keepsRunning;
        // Marks the cases where the host itself is gone after act, so that its log cannot be
        // inspected.
        bool destroys = false;
    };
    const Case cases[] = {
        {"disable host", [](Host& h) { h.SetEnabled(false); }, true},
        {"deactivate object", [](Host& h) { h.GetObject().SetActive(false); }, false},
        {"deactivate parent",
         [](Host& h) { h.GetTransform().Parent()->GetObject().SetActive(false); }, false},
        {"destroy host", [](Host& h) { h.GetWorld().DestroyImmediate(&h); }, false, true},
        {"destroy object", [](Host& h) { h.GetWorld().Destroy(&h.GetObject()); }, false, true},
        {"stop all", [](Host& h) { h.StopAllRoutines(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        engine::Object* parent = w.CreateObject("parent");
        auto* h = w.CreateObject("host", &parent->GetTransform())->AddComponent<Host>();
        // Turns false once the host is destroyed, which the raw pointer h cannot show.
        engine::Ref<Host> ref = h;
        h->StartRoutine(h->Forever());
        // Two frames give 2 ticks. If the routine survives act, the next three bring it to 5 and
        // the two after reactivation to 7; otherwise the count stays at 2.
        w.Step(2);
        c.act(*h);
        w.Step(3);
        ASSERT_EQ(!ref, c.destroys);
        if (c.destroys) {
            // Its log went with it; what shows is that the scheduler holds nothing of it.
            EXPECT_EQ(w.Routines().RunningCount(), 0u);
            continue;
        }
        const std::size_t ticks = std::count(h->log.begin(), h->log.end(), "tick");
        EXPECT_EQ(ticks, c.keepsRunning ? 5u : 2u);
        // Reactivation does not bring a stopped routine back.
        h->GetObject().SetActive(true);
        // Object, parent and component are all switched back on whatever the case turned off, so
        // one sequence serves the whole table.
        parent->SetActive(true);
        h->SetEnabled(true);
        w.Step(2);
        EXPECT_EQ(static_cast<std::size_t>(std::count(h->log.begin(), h->log.end(), "tick")),
                  c.keepsRunning ? 7u : 2u);
    }
}

TEST(Routine, StopOneLeavesTheOthersAndStartOnInactiveObjectRunsNothing) {
    TestWorld w;
    auto* h = w.CreateObject()->AddComponent<Host>();
    auto a = h->StartRoutine(h->Forever());
    h->StartRoutine(h->Frames(3));
    w.Step();
    // The stopped routine had ticked once, in frame 1, while the other one goes on to log frames 2
    // and 3.
    h->StopRoutine(a);
    EXPECT_FALSE(w.Routines().IsRunning(a));
    w.Step(2);
    EXPECT_THAT(h->log, ElementsAre("tick", "frame@1", "frame@2", "frame@3"));

    engine::LogCapture capture;
    h->GetObject().SetActive(false);
    h->log.clear();
    // Calling WaitSeconds only creates the coroutine; its body would begin in StartRoutine. As the
    // inactive object refuses the start, even the "begin" entry is absent and the returned handle
    // tests false.
    auto none = h->StartRoutine(h->WaitSeconds(0));
    EXPECT_FALSE(none);
    EXPECT_TRUE(h->log.empty());
    EXPECT_TRUE(capture.Contains("inactive"));
}

TEST(Routine, RoutineThatDestroysItsOwnHostEndsCleanly) {
    struct Suicidal : Component {
        Routine Run() {
            co_await NextFrame{};
            // The routine destroys its host while it is itself executing. From here on the
            // component pointer dangles, so the code touches no member and only suspends again,
            // which gives the scheduler its chance to drop the routine.
            GetWorld().DestroyImmediate(&GetObject());
            co_await NextFrame{};
            ADD_FAILURE() << "resumed after its host was destroyed";
        }
    };
    TestWorld w;
    auto* s = w.CreateObject()->AddComponent<Suicidal>();
    s->StartRoutine(s->Run());
    // The first frame reaches the destruction; the later ones would expose a resume that should
    // not happen.
    w.Step(4);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST(Routine, ExceptionInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
    struct Thrower : Host {
        Routine Boom() {
            co_await NextFrame{};
            throw std::runtime_error("kaboom");
        }
    };
    TestWorld w;
    auto* h = w.CreateObject()->AddComponent<Thrower>();
    engine::LogCapture capture;
    test::ExpectHookFailures failures;
    h->StartRoutine(h->Boom());
    // Started after the throwing routine and due in the same frame, so its "frame@1" entry shows
    // that the exception did not cut short the rest of that frame's routines.
    h->StartRoutine(h->Frames(2));
    w.Step(3);
    EXPECT_TRUE(capture.Contains("kaboom"));
    EXPECT_EQ(failures.Count(), 1u);
    EXPECT_THAT(h->log, ElementsAre("frame@1", "frame@2"));
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST(Routine, UntilIsFirstTestedAfterThePerFrameHooksOfTheNextFrame) {
    struct Waiter : Host {
        int updates = 0;
        std::vector<int> testedAfterUpdates;
        void OnUpdate() override { ++updates; }
        Routine Wait() {
            co_await engine::Until{[this] {
                // Records how many updates had run at the moment of the test. The value 2 places
                // it after the update of frame 2; a test made ahead of that update would have
                // recorded 1.
                testedAfterUpdates.push_back(updates);
                return true;
            }};
            log.push_back("end@" + std::to_string(Frame()));
        }
    };
    TestWorld w;
    auto* h = w.CreateObject()->AddComponent<Waiter>();
    w.Step();  // frame 1: one update
    h->StartRoutine(h->Wait());
    EXPECT_TRUE(h->testedAfterUpdates.empty()) << "tested at the co_await, though already true";
    w.Step();
    EXPECT_THAT(h->testedAfterUpdates, ElementsAre(2));
    EXPECT_THAT(h->log, ElementsAre("end@2"));
}
