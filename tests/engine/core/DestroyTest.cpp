/*
 * Pins down when a removal takes effect and what can still be reached until then. Destroy only
 * files a request: the object, its handles and lookups by name stay intact until the end of the
 * next step, after the late hooks, while DestroyImmediate has run the hooks by the time it
 * returns. The tests put counting or journalling components into a TestWorld, ask for a removal,
 * and compare what is seen before and after. What those components write to lives outside them,
 * since they are gone when it is read. The last test extends this to trees, scene changes and the
 * end of the world, where handles hold through the destroy hooks of one removal and read as empty
 * afterwards.
 */
#include "engine/core/Notification.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Component;
using engine::Object;
using engine::Ref;
using test::HookRecorder;
using test::TestWorld;

namespace {

// Destroys the children of its object in its per-frame hook and records the child count after.
struct ChildKiller : Component {
    std::size_t countAfterDestroy = 0, countInLate = 0;
    bool done = false;
    void OnUpdate() override {
        // The request is made in the first update only, so later frames do not overwrite the count
        // taken then.
        if (done) return;
        done = true;
        // The loop walks the child list while asking for its members to go. That works because
        // Destroy is deferred; an immediate removal would change the list under the loop.
        for (engine::Transform* c : GetTransform().Children()) GetWorld().Destroy(&c->GetObject());
        countAfterDestroy = GetTransform().ChildCount();
    }
    void OnLateUpdate() override {
        // Zero also stands for "not recorded yet". Once the first frame has stored 2, later frames
        // without children leave it alone.
        if (countInLate == 0) countInLate = GetTransform().ChildCount();
    }
};

struct DestroyCounter : Component {
    // The count lives with the caller because the component no longer exists when the test reads
    // it. It must stay alive until the component's destroy hook has run.
    int* destroys;
    explicit DestroyCounter(int* d) : destroys(d) {}
    void OnDestroy() override { ++*destroys; }
};

}  // namespace

TEST(Destroy, DeferredDestroyOfChildrenKeepsThemUntilAfterLateHooksAndDestroysOnce) {
    int destroys = 0;
    TestWorld w;
    Object* parent = w.CreateObject("parent");
    auto* killer = parent->AddComponent<ChildKiller>();
    Object* a = w.CreateObject("a", &parent->GetTransform());
    Object* b = w.CreateObject("b", &parent->GetTransform());
    a->AddComponent<DestroyCounter>(&destroys);
    b->AddComponent<DestroyCounter>(&destroys);
    Ref<Object> ra = a;
    // One step runs the update that makes the requests, then the late hook, and then the removal,
    // so both counts read 2 although the children are gone by the time it returns.
    w.Step();
    EXPECT_EQ(killer->countAfterDestroy, 2u);
    EXPECT_EQ(killer->countInLate, 2u);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(destroys, 2);
    EXPECT_FALSE(ra);
    // Further frames show that a finished request is not carried out again.
    w.Step(3);
    EXPECT_EQ(destroys, 2);
}

TEST(Destroy, RefReadsPresentInTheRequestFrameAndAbsentAfter) {
    TestWorld w;
    Object* o = w.CreateObject("o");
    auto* c = o->AddComponent<Component>();
    Ref<Object> ro = o;
    Ref<Component> rc = c;
    w.Destroy(o);
    w.Destroy(o);  // twice does no harm
    // Nothing has stepped since the request, so the handles and the name lookup still reach the
    // object.
    EXPECT_TRUE(ro);
    EXPECT_TRUE(rc);
    EXPECT_EQ(w.Find("o"), o);
    w.Step();
    EXPECT_FALSE(ro);
    EXPECT_TRUE(ro == nullptr);
    EXPECT_FALSE(rc);
    EXPECT_EQ(w.Find("o"), nullptr);
}

TEST(Destroy, ImmediateDestroyRunsDisableThenDestroyNowAndOnlyForCreatedComponents) {
    std::vector<std::string> j;
    TestWorld w;
    Object* live = w.CreateObject("live");
    live->AddComponent<HookRecorder>(j, "live");
    Object* parent = w.CreateObject("p");
    // The parent is switched off before the child exists, so the create hook of the child's
    // recorder has no occasion to run.
    parent->SetActive(false);
    Object* dormant = w.CreateObject("dormant", &parent->GetTransform());
    dormant->AddComponent<HookRecorder>(j, "dormant");
    // Drops the create and enable entries of the live object, leaving only what the removals add.
    j.clear();
    Ref<Object> rl = live;
    w.DestroyImmediate(live);
    w.DestroyImmediate(parent);
    // The dormant recorder leaves no entry: a component that was not created gets neither a
    // disable nor a destroy hook.
    EXPECT_THAT(j, ::testing::ElementsAre("live:disable", "live:destroy"));
    EXPECT_FALSE(rl);
    EXPECT_EQ(w.ObjectCount(), 0u);
}

TEST(Destroy, ComponentAloneCanBeDestroyed) {
    TestWorld w;
    Object* o = w.CreateObject("o");
    int destroys = 0;
    auto* c = o->AddComponent<DestroyCounter>(&destroys);
    Ref<DestroyCounter> rc = c;
    w.Destroy(c);
    // As with whole objects, the component can be found until the step ends, and its owner
    // outlives it.
    EXPECT_EQ(o->GetComponent<DestroyCounter>(), c);
    w.Step();
    EXPECT_FALSE(rc);
    EXPECT_EQ(o->GetComponent<DestroyCounter>(), nullptr);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(w.Find("o"), o);
}

TEST(Destroy, DestroyRequestedInsideCreationHookIsDeferredAndSiblingsStillRun) {
    struct SelfDestruct : Component {
        void OnCreate() override { GetWorld().Destroy(&GetObject()); }
    };
    std::vector<std::string> j;
    TestWorld w;
    Object* o = nullptr;
    {
        // The batch holds the hooks back until its scope closes, so both components are attached
        // before the self-destroying one runs. Without it, that hook would run inside its own
        // AddComponent, before the recorder is there.
        engine::World::HookBatch batch(w);
        o = w.CreateObject("dup");
        o->AddComponent<SelfDestruct>();
        o->AddComponent<HookRecorder>(j, "other");
    }
    Ref<Object> ro = o;
    EXPECT_TRUE(ro);
    w.Step();
    EXPECT_FALSE(ro);
    // The request comes from a create hook, yet the sibling lives a whole frame, from create to
    // late, before it is disabled and destroyed.
    EXPECT_THAT(j, ::testing::ElementsAre("other:create", "other:enable", "other:start", "other:update", "other:late",
                                          "other:disable", "other:destroy"));
}

TEST(Lookup, ByTypeSkipsInactiveHierarchyButReturnsDisabledComponents) {
    struct Marker : Component {};
    TestWorld w;
    Object* parent = w.CreateObject("p");
    parent->SetActive(false);
    w.CreateObject("hidden", &parent->GetTransform())->AddComponent<Marker>();
    // The only marker so far sits under an inactive parent, so the search by type finds nothing.
    EXPECT_EQ(w.FindObjectOfType<Marker>(), nullptr);
    auto* visible = w.CreateObject("visible")->AddComponent<Marker>();
    // Disabling the component does not hide it from the search; only the activity of its object
    // and the parents above does.
    visible->SetEnabled(false);
    std::vector<Marker*> all;
    w.FindObjectsOfType(all);
    EXPECT_THAT(all, ::testing::ElementsAre(visible));
    // A lookup on one object ignores activity.
    EXPECT_NE(parent->GetTransform().GetChild(0)->GetObject().GetComponent<Marker>(), nullptr);
    // The search through children skips inactive objects unless the argument is true.
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(parent->GetComponentInChildren<Marker>(true), nullptr);
}

namespace {

// Raises its own notification; its listeners live on other objects.
struct Speaker : Component {
    engine::Notification<> said;
};

// Listens to a speaker elsewhere from its creation and leaves it in its destroy hook, through
// the speaker's handle, which must still be valid if the speaker goes in the same removal.
struct Hearer : Component {
    // A handle instead of a plain pointer, so that the destroy hook can tell whether the speaker
    // still exists.
    Ref<Speaker> speaker;
    std::vector<std::string>* journal = nullptr;
    // The speaker must be assigned before this hook runs. The scene builder sets it after
    // AddComponent, which works because hooks wait until the scene is built.
    void OnCreate() override { speaker->said.Add<&Hearer::Hear>(this); }
    void Hear() {}
    void OnDestroy() override {
        // The entry records what the handle said at the moment of the hook, which is what the test
        // compares.
        journal->push_back(speaker ? "left" : "speaker already gone");
        if (speaker) speaker->said.Remove<&Hearer::Hear>(this);
    }
};

}  // namespace

TEST(Destroy, DestroyHooksOfOneRemovalStillReachEveryPartOfItAndHandlesGoAfterTheLast) {
    enum class How { SceneChange, DestroyedTree, WorldEnd };
    for (How how : {How::SceneChange, How::DestroyedTree, How::WorldEnd}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The journal and the handle are declared outside the world's scope, because the world's
        // own end still writes to one and revokes the other.
        std::vector<std::string> journal;
        Ref<Speaker> speakerRef;
        {
            TestWorld w;
            w.Scenes().SetBuildList({"level", "next"});
            w.Scenes().Register("level", [&](engine::World& world) {
                // The speaker comes first in scene order, so its own hooks run before the hearers'.
                Object* room = world.CreateObject("Room");
                auto* speaker = room->AddComponent<Speaker>();
                speakerRef = speaker;
                // The guard hangs below the room and the hud is a root of its own, so destroying
                // the room's tree takes only one of the two hearers with it.
                for (Object* at : {world.CreateObject("Guard", &room->GetTransform()), world.CreateObject("Hud")}) {
                    Hearer* h = at->AddComponent<Hearer>();
                    h->speaker = speaker;
                    h->journal = &journal;
                }
            });
            w.Scenes().Register("next", [](engine::World& world) { world.CreateObject("Next"); });
            ASSERT_TRUE(w.Scenes().LoadSceneNow("level"));
            if (how == How::DestroyedTree) {
                // Only the room's tree goes (the speaker, then the guard below it).
                w.DestroyImmediate(w.Find("Room"));
                EXPECT_THAT(journal, ::testing::ElementsAre("left"));
                EXPECT_FALSE(speakerRef) << "revoked once the removal is over";
                w.DestroyImmediate(w.Find("Hud"));
                // The hud goes in a second removal, after the speaker's handle was revoked, so it
                // takes the other branch.
                EXPECT_THAT(journal, ::testing::ElementsAre("left", "speaker already gone"));
                continue;
            }
            if (how == How::SceneChange) {
                ASSERT_TRUE(w.Scenes().LoadSceneNow("next"));
                EXPECT_THAT(journal, ::testing::ElementsAre("left", "left"));
                EXPECT_FALSE(speakerRef);
            }
        }
        // For the world's end, the closing scope above was the removal. For the scene change, this
        // shows that the teardown adds no third entry.
        EXPECT_THAT(journal, ::testing::ElementsAre("left", "left"));
    }
}
