/*
 * Checks which lifecycle hooks run, in what order and in which frame. Recorders append
 * "label:hook" entries to a journal while a TestWorld is stepped, and the tests compare the
 * journal with the expected sequence. Objects come either from a scene builder or from an update
 * in mid-frame, and may start active, disabled or under an inactive parent. The journals are
 * declared before the world because its teardown still writes to them. The remaining tests cover
 * dispatch: components that do not override a hook stay off its list, and repeated disabling does
 * not repeat the start hook.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>

using engine::Component;
using engine::Object;
using test::HookRecorder;
using test::TestWorld;
using ::testing::ElementsAre;

namespace {

// The hooks one recorder saw, physics steps left out (their count depends on the frame delta).
std::vector<std::string> Only(const std::vector<std::string>& j, const std::string& label) {
    // The label must stand at the very start of an entry and be followed by the colon, so "x" does
    // not match "xy:create". For "x", the entry "x:create" becomes "create".
    std::vector<std::string> out;
    for (const auto& s : j)
        if (s.rfind(label + ":", 0) == 0 && s != label + ":physics") out.push_back(s.substr(label.size() + 1));
    return out;
}

// Overrides no hook, so it should add nothing to the dispatch lists.
struct Idle : Component {};
struct Updating : Component {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

}  // namespace

TEST(HookOrder, LoadedSceneRunsAllCreationHooksBeforeAnyStartAndStartsBeforeUpdates) {
    std::vector<std::string> j;  // outlives the world, whose teardown still records
    TestWorld w;
    w.Scenes().SetBuildList({"s"});
    w.Scenes().Register("s", [&](engine::World& world) {
        for (const char* name : {"a", "b", "c"}) {
            Object* o = world.CreateObject(name);
            o->AddComponent<HookRecorder>(j, name);
        }
        // Nothing runs while the scene is being built.
        EXPECT_TRUE(j.empty());
    });
    ASSERT_TRUE(w.Scenes().LoadScene("s"));
    w.Step();
    // Three recorders with create, enable, start and update make 12 entries. The assertion also
    // guards the iterator range and the index used below.
    ASSERT_GE(j.size(), 12u);
    std::vector<std::string> first(j.begin(), j.begin() + 9);
    EXPECT_THAT(first, ElementsAre("a:create", "a:enable", "b:create", "b:enable", "c:create", "c:enable", "a:start",
                                   "b:start", "c:start"));
    // The labels are one letter long, so dropping two characters leaves the hook name. Which
    // object updates first is left open.
    EXPECT_EQ(j[9].substr(2), "update");
}

// {active, under inactive parent, disabled} x {scene load, created at run time} -> hooks by frame.
TEST(HookOrder, CreationTable) {
    struct Case {
        const char* name;
        bool underInactiveParent;
        bool disabled;
        bool atLoad;
        std::vector<std::string> frame1;  // hooks seen during the frame it appears
        // Empty means there is nothing to switch on, and the second frame is then an ordinary
        // update and late.
        std::vector<std::string> afterActivation;
    };
    // The active run-time row has no update in its first frame: it is created during the update
    // pass, which does not take it up any more, while start and late still come in that frame.
    const std::vector<Case> cases = {
        {"active/load", false, false, true, {"create", "enable", "start", "update", "late"}, {}},
        {"inactive-parent/load", true, false, true, {}, {"create", "enable", "start", "update", "late"}},
        {"disabled/load", false, true, true, {"create"}, {"enable", "start", "update", "late"}},
        {"active/runtime", false, false, false, {"create", "enable", "start", "late"}, {}},
        {"inactive-parent/runtime", true, false, false, {}, {"create", "enable", "start", "update", "late"}},
        {"disabled/runtime", false, true, false, {"create"}, {"enable", "start", "update", "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> j;
        TestWorld w;
        Object* parent = nullptr;
        HookRecorder* rec = nullptr;
        // Built the way instantiation builds: hooks wait until the whole tree exists.
        auto build = [&](engine::World& world) {
            // Holding the hooks back lets the recorder be disabled before enable could run. That
            // is why the disabled rows show create alone.
            engine::World::HookBatch batch(world);
            parent = world.CreateObject("parent");
            if (c.underInactiveParent) parent->SetActive(false);
            Object* o = world.CreateObject("x", &parent->GetTransform());
            rec = o->AddComponent<HookRecorder>(j, "x");
            if (c.disabled) rec->SetEnabled(false);
        };
        struct Spawner : Component {
            std::function<void()> spawn;
            void OnUpdate() override {
                // The exchange empties the function before calling it, so the tree is built in the
                // first update only.
                if (spawn) std::exchange(spawn, nullptr)();
            }
        };
        // The run-time rows load an empty scene, and a spawner then builds the tree from inside
        // the step.
        w.Scenes().Register("s", c.atLoad ? engine::SceneManager::Builder(build) : [](engine::World&) {});
        w.Scenes().LoadSceneNow("s");
        if (!c.atLoad) {
            auto* sp = w.CreateObject("spawner")->AddComponent<Spawner>();
            sp->spawn = [&] { build(w); };
        }
        w.Step();
        EXPECT_EQ(Only(j, "x"), c.frame1);
        j.clear();
        // The switch happens between frames, so the delayed hooks are followed by a full update
        // and late in the next step.
        if (c.underInactiveParent) parent->SetActive(true);
        if (c.disabled) rec->SetEnabled(true);
        w.Step();
        EXPECT_EQ(Only(j, "x"), c.afterActivation.empty()
                                    ? std::vector<std::string>({"update", "late"})
                                    : c.afterActivation);
    }
}

TEST(HookOrder, ActiveSelfChildOfInactiveParentGetsNoUpdate) {
    TestWorld w;
    Object* parent = w.CreateObject("p");
    parent->SetActive(false);
    Object* child = w.CreateObject("c", &parent->GetTransform());
    auto* u = child->AddComponent<Updating>();
    w.Step(3);
    EXPECT_TRUE(child->ActiveSelf());
    // The object's own flag stays on while the parent switches it off in effect. Creation waits
    // for the first real activation, so not even the create hook has run.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(u->updates, 0);
    EXPECT_FALSE(u->Created());
    parent->SetActive(true);
    w.Step(2);
    EXPECT_EQ(u->updates, 2);
}

TEST(HookOrder, DispatchListsHoldOnlyComponentsThatOverrideTheHook) {
    TestWorld w;
    for (int i = 0; i < 100; ++i) w.CreateObject()->AddComponent<Idle>();
    for (int i = 0; i < 7; ++i) w.CreateObject()->AddComponent<Updating>();
    // 107 components exist, but only the seven that override the update are listed.
    EXPECT_EQ(w.HookCount(1), 7u);
    EXPECT_EQ(w.HookCount(0), 0u);
    EXPECT_EQ(Component::HooksOf<Idle>(), 0u);
}

TEST(HookOrder, DisableAndReenableCallsHooksEachTimeButStartOnce) {
    std::vector<std::string> j;  // outlives the world, whose teardown still records
    TestWorld w;
    auto* r = w.CreateObject("o")->AddComponent<HookRecorder>(j, "o");
    w.Step();
    // Both ways of switching off, through the component and through its object, give a disable and
    // enable pair right away. Start ran in the first step and is not repeated.
    r->SetEnabled(false);
    r->SetEnabled(true);
    r->GetObject().SetActive(false);
    r->GetObject().SetActive(true);
    w.Step();
    EXPECT_THAT(Only(j, "o"), ElementsAre("create", "enable", "start", "update", "late", "disable", "enable",
                                          "disable", "enable", "update", "late"));
}
