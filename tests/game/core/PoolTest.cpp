/*
 * Exercises PoolStorage and Pool against templates held in memory: handing out, returning,
 * growing, rotating and rebuilding after elements die. The fixture registers two element types and
 * loads the Shot template, and the cases request pools from the static PoolStorage, which keeps
 * one pool per template. Elements move from a hidden container below the "Pools" object to the
 * parent given to Get, and ReturnToPool brings them back. IsInPool, the active flag and the parent
 * together show on which side an element is.
 */
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/PoolStorage.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using game::core::Pool;
using game::core::PoolElement;
using game::core::PoolStorage;

namespace {

// Counts OnCreate calls, so a test can tell building an element from its first activation.
struct Shot : PoolElement {
    int created = 0;
    void OnCreate() override { ++created; }
    static void Describe(engine::data::Fields<Shot>& f) { f.Base<PoolElement>(); }
};
struct Spark : PoolElement {
    static void Describe(engine::data::Fields<Spark>& f) { f.Base<PoolElement>(); }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names must match the $type values in the JSON below, and registration comes before
        // LoadTemplate so that Shot can be resolved.
        types.Register<Shot>("Shot");
        types.Register<Spark>("Spark");
        files->Set("templates/shot.json", R"({"name": "Shot", "position": [0, 2, 0], "components": [{"$type": "Shot"}]})");
        files->Set("templates/spark.json", R"({"name": "Spark", "components": [{"$type": "Spark"}]})");
        shot = assets.LoadTemplate("templates/shot.json");
    }

    // Hands out n elements with Get(nullptr), in order.
    std::vector<Shot*> Take(Pool<Shot>& pool, int n) {
        std::vector<Shot*> out;
        for (int i = 0; i < n; ++i) out.push_back(pool.Get(nullptr));
        return out;
    }
    // at() throws on a bad index, so a pool that came out too small fails the test instead of
    // reading past the list.
    Shot* Element(const Pool<Shot>& pool, std::size_t i) { return pool.GetElements().at(i).Get(); }

    test::TestWorld w{0.02f};
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    // Built from files and types, so it has to be declared after both: members are initialised in
    // declaration order.
    engine::data::Assets assets{files, types};
    engine::data::TemplateRef shot;
};

}  // namespace

TEST_F(PoolTest, ElementsWaitInactiveUnderAHiddenContainerAndAreCreatedWhenFirstHandedOut) {
    Pool<Shot>* pool = PoolStorage::CreatePool<Shot>(3, shot, false);
    ASSERT_NE(pool, nullptr);
    engine::Object* pools = w.Find("Pools");
    ASSERT_NE(pools, nullptr);
    engine::Object* container = pool->GetContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Name(), "Container (Shot)");
    EXPECT_EQ(container->GetTransform().Parent(), &pools->GetTransform());
    EXPECT_FALSE(container->ActiveSelf());
    ASSERT_EQ(pool->GetElements().size(), 3u);
    for (const auto& e : pool->GetElements()) {
        EXPECT_TRUE(e->IsInPool);
        EXPECT_FALSE(e->GetObject().ActiveSelf());
        EXPECT_EQ(e->created, 0) << "created under the inactive container";
        EXPECT_EQ(e->GetObject().Name(), "Shot(Clone)");
    }

    engine::Object* gun = w.CreateObject("Gun");
    gun->GetTransform().SetPosition({5, 0, 0});
    // Leaving the inactive container and being activated is what makes OnCreate run for the first
    // time.
    Shot* s = pool->Get(&gun->GetTransform());
    EXPECT_EQ(s, Element(*pool, 0));
    EXPECT_EQ(s->created, 1);
    EXPECT_FALSE(s->IsInPool);
    EXPECT_TRUE(s->GetObject().ActiveInHierarchy());
    EXPECT_EQ(s->GetTransform().Parent(), &gun->GetTransform());
    // The template's local (0, 2, 0) under a gun at (5, 0, 0) gives world (5, 2, 0).
    EXPECT_EQ(s->GetTransform().Position(), glm::vec3(5, 2, 0)) << "keeps its local values under the new parent";

    s->ReturnToPool();
    EXPECT_TRUE(s->IsInPool);
    EXPECT_FALSE(s->GetObject().ActiveSelf());
    EXPECT_EQ(s->GetTransform().Parent(), &container->GetTransform());
    EXPECT_EQ(s->GetTransform().Position(), glm::vec3(5, 2, 0)) << "returns keeping its world position";
}

TEST_F(PoolTest, AnUnlimitedPoolHandsOutInCreationOrderAndGrowsByOne) {
    Pool<Shot>* pool = PoolStorage::CreatePool<Shot>(3, shot, false);
    const std::vector<Shot*> first = Take(*pool, 3);
    EXPECT_EQ(first, (std::vector<Shot*>{Element(*pool, 0), Element(*pool, 1), Element(*pool, 2)}));
    // All three elements are out, so this request adds a fourth at the end of the list and hands
    // it out directly.
    Shot* fourth = pool->Get(nullptr);
    ASSERT_EQ(pool->GetElements().size(), 4u);
    EXPECT_EQ(fourth, Element(*pool, 3));
    EXPECT_FALSE(fourth->IsInPool);
    for (Shot* s : first) s->ReturnToPool();
    fourth->ReturnToPool();
    EXPECT_EQ(pool->Get(nullptr), first[0]);
    EXPECT_EQ(pool->Get(nullptr), first[1]);
    EXPECT_EQ(pool->GetElements().size(), 4u) << "never shrinks, never grows while elements wait";
    first[0]->ReturnToPool();  // back behind the ones already waiting, but first in the list
    // Three elements wait here: first[0], first[2] and fourth. The choice follows the position in
    // GetElements, not the order of return, so the one returned last comes out first.
    EXPECT_EQ(pool->Get(nullptr), first[0]);
    EXPECT_EQ(pool->Get(nullptr), first[2]);
}

TEST_F(PoolTest, ALimitedPoolRotatesThroughItsElementsEvenWhenTheyAreInUse) {
    Pool<Shot>* pool = PoolStorage::CreatePool<Shot>(3, shot, true);
    const Shot* a = Element(*pool, 0);
    const Shot* b = Element(*pool, 1);
    const Shot* c = Element(*pool, 2);
    // Request i gets element i mod 3, so the seventh (i = 6) is element 0 again although nothing
    // was returned.
    const std::vector<Shot*> taken = Take(*pool, 7);
    EXPECT_EQ(taken, (std::vector<Shot*>{const_cast<Shot*>(a), const_cast<Shot*>(b), const_cast<Shot*>(c),
                                         const_cast<Shot*>(a), const_cast<Shot*>(b), const_cast<Shot*>(c),
                                         const_cast<Shot*>(a)}));
    EXPECT_EQ(pool->GetElements().size(), 3u);
    EXPECT_FALSE(a->IsInPool) << "taken back while still in use";
}

TEST_F(PoolTest, TheFirstRequestForATemplateFixesItsPoolForEveryLaterOne) {
    Pool<Shot>* first = PoolStorage::CreatePool<Shot>(2, shot, false);
    // The size 50 and the limited flag are ignored, because a pool for this template exists
    // already; the caller gets the same pointer.
    Pool<Shot>* second = PoolStorage::CreatePool<Shot>(50, shot, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetElements().size(), 2u);
    EXPECT_FALSE(second->Limited());
    EXPECT_EQ(PoolStorage::Pools().size(), 1u);

    Pool<Spark>* other = PoolStorage::CreatePool<Spark>(1, assets.LoadTemplate("templates/spark.json"), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(PoolStorage::Pools().size(), 2u);
    EXPECT_EQ(other->GetContainer()->GetTransform().Parent(), first->GetContainer()->GetTransform().Parent())
        << "one \"Pools\" object holds every container";
    engine::LogCapture log;
    // The template is already tied to Shot elements, so asking for Spark gives null and a log
    // entry instead of a pool of the wrong type.
    EXPECT_EQ(PoolStorage::CreatePool<Spark>(1, shot, false), nullptr);
    EXPECT_TRUE(log.Contains("templates/shot.json: pooled already with another element type"));
}

TEST_F(PoolTest, APoolWhoseElementsDiedIsReplacedAndAFreshScenesPoolsObjectClearsTheRegistry) {
    // One element destroyed: the pool reads empty and is rebuilt in the same "Pools" object.
    Pool<Shot>* pool = PoolStorage::CreatePool<Shot>(2, shot, false);
    engine::Object* pools = w.Find("Pools");
    w.DestroyImmediate(&Element(*pool, 0)->GetObject());
    // One dead element of two is enough to make IsEmpty true, even though the other was left
    // alone.
    EXPECT_TRUE(pool->IsEmpty());
    Pool<Shot>* rebuilt = PoolStorage::CreatePool<Shot>(2, shot, false);
    EXPECT_FALSE(rebuilt->IsEmpty());
    EXPECT_EQ(rebuilt->GetContainer()->GetTransform().Parent(), &pools->GetTransform());

    // The scene that held "Pools" is gone (here: the object itself): a new "Pools", a new pool
    // with a new container, and the registry keeps only the new pool.
    PoolStorage::CreatePool<Spark>(1, assets.LoadTemplate("templates/spark.json"), false);
    // Handed out with no parent, so the shot is no longer below "Pools" and survives the
    // destruction of that object.
    Shot* out = rebuilt->Get(nullptr);  // a bullet in flight outlives its pool
    w.DestroyImmediate(pools);
    EXPECT_TRUE(rebuilt->IsEmpty());
    Pool<Shot>* fresh = PoolStorage::CreatePool<Shot>(3, shot, false);
    ASSERT_NE(fresh->GetContainer(), nullptr);
    engine::Object* newPools = w.Find("Pools");
    ASSERT_NE(newPools, nullptr);
    EXPECT_EQ(fresh->GetContainer()->GetTransform().Parent(), &newPools->GetTransform());
    EXPECT_EQ(fresh->GetElements().size(), 3u);
    EXPECT_EQ(PoolStorage::Pools().size(), 1u);
    out->ReturnToPool();  // its pool was dropped: it only goes inactive
    EXPECT_TRUE(out->IsInPool);
    EXPECT_FALSE(out->GetObject().ActiveSelf());
}
