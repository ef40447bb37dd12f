// The shipped bullet template in a world with physics and a renderer that samples trails.
#include "engine/core/AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "game/GameHost.h"
#include "game/combat/Entity.h"
#include "game/core/PoolStorage.h"
#include "game/player/Bullet.h"
#include "game/player/BulletSpawner.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>
#include <glm/geometric.hpp>

#include <atomic>
#include <cstdlib>


using game::core::Pool;
using game::core::PoolStorage;
using game::player::Bullet;

namespace {

// Bullet's own heap goes past operator new; counted here to see the physics library too.
std::atomic<std::uint64_t> g_bulletLibraryAllocations{0};
// Relaxed order is enough because the counter is just a total and guards no other data.
void* CountedBulletAlloc(std::size_t size) {
    g_bulletLibraryAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
// Bullet's default allocator uses malloc and free as well, so blocks obtained before this pair is
// installed can be released through it, and the reverse.
void BulletLibraryFree(void* p) { std::free(p); }

class BulletTest : public ::testing::Test {
protected:
    BulletTest() {
        test::SeedGameRandom();
        world.AddSystem(&render);
        auto* spawner = world.CreateObject("Spawner")->AddComponent<game::player::BulletSpawner>();
        // The template has to be set before the step, since the pool is fetched right after it.
        spawner->bulletTemplate = host.Assets().LoadTemplate("templates/bullet.json");
        world.Step();
        pool = spawner->GetPool();
    }
    ~BulletTest() override {
        // The render system is declared after the world and so is destroyed first; it must leave
        // the world before that.
        world.RemoveSystem(&render);
        test::SeedGameRandom();
    }

    // Takes a bullet out of the pool and launches it in the same frame. The rotation is the
    // identity, so the flight is set by the direction alone.
    Bullet* Fire(const glm::vec3& from, const glm::vec3& direction, game::combat::DamageInfo d = {}) {
        Bullet* b = pool->Get(nullptr);
        b->Init(d, from, glm::quat(1, 0, 0, 0), direction);
        return b;
    }
    game::combat::Entity* Target(const glm::vec3& at, float health) {
        engine::Object* o = world.CreateObject("Target");
        o->GetTransform().SetPosition(at);
        // The box is 0.5 deep, so the face a bullet meets lies 0.25 in front of the given
        // position.
        o->AddComponent<engine::physics::BoxCollider>()->size = {2, 2, 0.5f};
        auto* e = o->AddComponent<game::combat::Entity>();
        e->health = e->maxHeath = health;
        e->withCollisionDead = false;
        return e;
    }

    test::TestWorld world{0.02f};
    game::GameHost host{world, game::GameHostSettings{test::ContentDir()}};
    engine::render::NullBackend backend;
    engine::render::RenderSystem render{world, backend};
    Pool<Bullet>* pool = nullptr;
};

}  // namespace

TEST_F(BulletTest, TheSpawnerMakesFiftyBulletsThatFlyStraightAtTheirSpeed) {
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetElements().size(), 50u);
    EXPECT_EQ(pool->GetElements()[0]->GetObject().Name(), "Bullet(Clone)");  // doors know bullets by name
    Bullet* b = Fire({0, 1, 0}, {0, 0, 1});
    ASSERT_FLOAT_EQ(b->speed, 40.0f);
    EXPECT_EQ(b->GetTransform().Parent(), nullptr);
    world.Step(25);  // half a second
    // 25 steps of 0.02 s at speed 40 give 20 units. One step covers 0.8, so the tolerance of 0.5
    // would expose a step too many or too few.
    EXPECT_NEAR(b->GetTransform().Position().z, 20.0f, 0.5f);
    EXPECT_NEAR(b->GetTransform().Position().y, 1.0f, 1e-3f) << "no gravity";
    EXPECT_NEAR(b->rigidbody->Velocity().z, 40.0f, 1e-3f);
}

TEST_F(BulletTest, AHitDamagesStopsAndReturnsTheBulletWithSparksWhileTheOwnerIsSpared) {
    game::combat::Entity* victim = Target({0, 1, 6}, 3);
    game::combat::Entity* shooter = Target({5, 1, 6}, 3);
    world.Step();
    game::combat::DamageInfo d;
    d.Damage = 1;
    // Makes the shooter the owner. Both bullets carry this same damage, so the one fired at the
    // shooter tests that owners are spared.
    d.Init(shooter);
    Bullet* hit = Fire({0, 1, 0}, {0, 0, 1}, d);
    Bullet* own = Fire({5, 1, 0}, {0, 0, 1}, d);
    // Ends early once both are back. The face at 5.75 is about 8 steps away at 0.8 units a step,
    // so 30 leaves ample room.
    for (int i = 0; i < 30 && !(hit->IsInPool && own->IsInPool); ++i) world.Step();
    EXPECT_FLOAT_EQ(victim->Health(), 2.0f);
    EXPECT_FLOAT_EQ(shooter->Health(), 3.0f) << "its own bullet does it no harm";
    for (Bullet* b : {hit, own}) {
        EXPECT_TRUE(b->IsInPool);
        EXPECT_FALSE(b->GetObject().ActiveSelf());
        EXPECT_EQ(b->GetTransform().Parent(), &pool->GetContainer()->GetTransform());
        EXPECT_EQ(b->rigidbody->Velocity(), glm::vec3(0.0f));
    }
    EXPECT_LT(glm::distance(hit->GetTransform().Position(), glm::vec3(0, 1, 5.75f)), 0.5f);

    // Asking for a pool of the same effect yields the one the bullets drew from, which is why
    // their sparks can be counted here.
    auto* sparks = PoolStorage::CreatePool<game::core::PoolingVisualEffect>(1, hit->impactEffect, true);
    ASSERT_NE(sparks, nullptr);
    int playing = 0;
    for (const auto& s : sparks->GetElements())
        if (!s->IsInPool && s->VisualEffect->IsPlaying()) {
            ++playing;
            EXPECT_NEAR(s->GetTransform().Position().z, 5.75f, 0.3f);
        }
    // One for each bullet: the shot that spared its owner still struck and sparked.
    EXPECT_EQ(playing, 2);
}

TEST_F(BulletTest, AReusedBulletDrawsNoStreakFromWhereItWaitedEvenWhenReturnedInTheFrameItWasFired) {
    Bullet* b = Fire({0, 1, 0}, {0, 0, 1});
    auto* trail = b->trailRenderer.Get();
    const float authored = 0.12f;
    EXPECT_FLOAT_EQ(trail->time, 0.0f) << "off for the frame it was placed in";
    world.Step();
    EXPECT_FLOAT_EQ(trail->time, authored);
    world.Step(5);
    EXPECT_GT(trail->PointCount(), 1u);

    // Returned within the frame it was fired: the reset routine dies with the deactivation.
    b->ReturnToPool();
    // The first round fires and returns the bullet before any step, while its trail time is still
    // 0. The second fires it for real, and would leave the trail off if it took that 0 for the
    // authored time.
    for (int round = 0; round < 2; ++round) {
        Bullet* again = pool->Get(nullptr);
        // The pool has to hand out the same bullet, or the trail examined below would belong to
        // another one.
        ASSERT_EQ(again, b);
        again->Init({}, {3, 1, 10}, glm::quat(1, 0, 0, 0), {1, 0, 0});
        if (round == 0) again->ReturnToPool();
        world.Step();
    }
    EXPECT_FLOAT_EQ(trail->time, authored) << "the trail must not stay off for good";
    world.Step(3);
    // An empty trail would let the loop below pass without checking a point.
    ASSERT_GT(trail->PointCount(), 0u);
    // The reused bullet starts at x = 3 and flies towards +x, while its earlier flight ran along x
    // = 0, so a leftover point shows up as an x below 3.
    for (std::size_t i = 0; i < trail->PointCount(); ++i)
        EXPECT_GE(trail->PointAt(i).position.x, 3.0f) << "a point from before the reuse";
}

TEST_F(BulletTest, FiringAndReturningPooledBulletsAllocatesNothingOnceWarm) {
    engine::Object* wall = world.CreateObject("Wall");
    wall->GetTransform().SetPosition({0, 1, 4});
    wall->AddComponent<engine::physics::BoxCollider>()->size = {2, 2, 0.5f};
    world.Step();
    btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletLibraryFree);
    // A shot every frame at a wall a few steps away: bullets leave the pool, hit and come back.
    auto cycle = [&](int frames) {
        int returned = 0;
        for (int i = 0; i < frames; ++i) {
            // The start shifts sideways by 0 to 0.06, well inside the wall's half-width of 1, so
            // every shot can still hit.
            Bullet* b = Fire({0.01f * static_cast<float>(i % 7), 1, 0}, {0, 0, 1});
            world.Step();
            // Counts the shots still out of the pool after their first step, when they have
            // covered 0.8 of the 3.75 units to the wall.
            returned += b->IsInPool ? 0 : 1;
        }
        return returned;
    };
    // The warm-up lets pools and buffers reach their working size, so that growth is not counted
    // below.
    cycle(150);
    const std::uint64_t bulletStart = g_bulletLibraryAllocations.load();
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    const int inFlight = cycle(150);
    // Both differences are taken before any expectation runs, because the test framework may
    // allocate by itself.
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    const std::uint64_t libraryAllocations = g_bulletLibraryAllocations.load() - bulletStart;
    // Null arguments give Bullet its default allocator back, so later tests are not counted.
    btAlignedAllocSetCustom(nullptr, nullptr);
    // If the counter were not installed, a difference of 0 would prove nothing.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_GT(inFlight, 100) << "the shots flew";
    std::size_t pooled = 0;
    for (const auto& b : pool->GetElements()) pooled += b->IsInPool ? 1 : 0;
    // With a shot each frame and about five steps of flight, only a handful of the 50 should be
    // out at the end.
    EXPECT_GT(pooled, 40u) << "and came back";
    // A pool that had run dry and grown would show more than 50 here.
    EXPECT_EQ(pool->GetElements().size(), 50u);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(libraryAllocations, 0u);
}
