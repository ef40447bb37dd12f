// A failure escaping a hook is logged once, with the object's path, the component type and the
// hook, and the engine carries on with the next call.
#include "engine/core/Notification.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using engine::Component;
using engine::Object;
using test::TestWorld;
using ::testing::HasSubstr;

namespace {

// One notification shared by the faulty component, which raises it, and the test, which subscribes
// to it. It outlives each round, so its subscribers have to be removed before they go out of
// scope.
engine::Notification<>& Announce() {
    static engine::Notification<> n;
    return n;
}

// Throws once from the hook it is told, then behaves.
struct Faulty : Component {
    explicit Faulty(std::string hook) : hook(std::move(hook)) {}
    std::string hook;
    bool thrown = false;
    void Fail(const char* here) {
        // Throws only from the hook named at construction and only once, so the same component can
        // show that its later calls still work.
        if (hook != here || thrown) return;
        // Set before the throw, since nothing after it would run.
        thrown = true;
        throw std::runtime_error(std::string("broken ") + here);
    }
    void OnCreate() override { Fail("OnCreate"); }
    void OnEnable() override { Fail("OnEnable"); }
    void OnStart() override { Fail("OnStart"); }
    void OnPhysicsStep() override { Fail("OnPhysicsStep"); }
    void OnUpdate() override {
        Fail("OnUpdate");
        // "subscriber" matches no hook name, so Fail stays quiet and the exception comes out of
        // the raise, through this update.
        if (hook == "subscriber") Announce().Raise();
    }
    void OnLateUpdate() override { Fail("OnLateUpdate"); }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
};

// A subscriber of a raise made inside Faulty's update.
struct Subscriber {
    int heard = 0;
    void Hear() {
        // Counted before the throw, so the failed call is included.
        ++heard;
        if (heard == 1) throw std::runtime_error("broken subscriber");
    }
    int after = 0;
    void After() { ++after; }
};

struct Counter : Component {
    int creates = 0, starts = 0, steps = 0, updates = 0, lates = 0, destroys = 0;
    void OnCreate() override { ++creates; }
    void OnStart() override { ++starts; }
    void OnPhysicsStep() override { ++steps; }
    void OnUpdate() override { ++updates; }
    void OnLateUpdate() override { ++lates; }
    void OnDestroy() override { ++destroys; }
};

}  // namespace

TEST(HookFailure, EachHookKindLogsOnceAndTheNextComponentsHookStillRuns) {
    const char* hooks[] = {"OnCreate", "OnEnable", "OnStart", "OnPhysicsStep", "OnUpdate",
                           "OnLateUpdate", "OnDisable", "OnDestroy", "subscriber"};
    for (const std::string hook : hooks) {
        SCOPED_TRACE(hook);
        Subscriber sub;
        // The throwing subscriber is added first, so that its failure cuts off the one behind it.
        Announce().Add<&Subscriber::Hear>(&sub);
        Announce().Add<&Subscriber::After>(&sub);
        test::ExpectHookFailures failures;
        engine::LogCapture log;
        Counter* next = nullptr;
        {
            TestWorld w(0.05f);  // two physics steps a frame
            Object* parent = w.CreateObject("Room");
            Faulty* faulty = nullptr;
            {
                TestWorld::HookBatch batch(w);  // as a scene load: both objects' hooks run together
                faulty = w.CreateObject("Lamp", &parent->GetTransform())->AddComponent<Faulty>(hook);
                next = w.CreateObject("After")->AddComponent<Counter>();
            }
            w.Step(3);
            // These two hooks do not run in an ordinary frame, so the test triggers them itself.
            // Removing the room takes the lamp below it along.
            if (hook == "OnDisable") faulty->SetEnabled(false);
            if (hook == "OnDestroy") w.DestroyImmediate(parent);
            w.Step();
            EXPECT_EQ(next->creates, 1);
            EXPECT_EQ(next->starts, 1);
            // Each 0.05 s frame holds two and a half physics steps. The remainder has to carry
            // over to reach 10 in four frames; dropping it would give 8.
            EXPECT_EQ(next->steps, 10);  // 0.2 s of 0.02 s steps
            EXPECT_EQ(next->updates, 4);
            EXPECT_EQ(next->lates, 4);
            // The failing component itself goes on with its other hooks.
            if (hook != "OnDestroy") {
                EXPECT_TRUE(faulty->Started());
            }
            if (hook == "subscriber") {
                // Four updates raise four times. The first raise stops at the failing subscriber,
                // so the second hears 3 against 4.
                EXPECT_EQ(sub.after, sub.heard - 1) << "the failing subscriber stops only its raise";
            }
        }
        // Counted after the world is gone, so a second failure during its teardown would show up
        // too.
        ASSERT_EQ(failures.Count(), 1u);
        const auto& r = failures.Failures()[0];
        EXPECT_EQ(r.objectPath, "Room/Lamp");
        EXPECT_THAT(r.componentType, HasSubstr("Faulty"));
        // A subscriber's exception is charged to the hook that made the raise.
        EXPECT_EQ(r.hook, hook == "subscriber" ? "OnUpdate" : hook);
        EXPECT_THAT(r.message, HasSubstr("broken"));
        EXPECT_EQ(log.Lines().size(), 1u) << "logged once";
        // The checks above do not end the test, so an empty log must not be indexed.
        EXPECT_THAT(log.Lines().empty() ? "" : log.Lines()[0], HasSubstr("Room/Lamp"));
        // The subscribers are local to this round, and leaving them registered would let the next
        // round's raise call objects that no longer exist.
        Announce().Clear();
    }
}
