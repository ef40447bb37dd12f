/*
 * Checks that damage from rays, hand-made contacts and simulated impacts reaches the right
 * receiver in the right amount. The ray and contact tests call Damager directly and read back its
 * return value and the receiver's state, while the last test only throws a ball and lets the
 * simulation report the impact to the target. Objects are placed first and the world is stepped
 * before a ray is cast or a speed is set.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/Damager.h"
#include "game/combat/Entity.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game::combat;
using engine::physics::BoxCollider;
using engine::physics::ForceMode;
using engine::physics::Rigidbody;

namespace {

struct DamagerTest : ::testing::Test {
    // Built on the world, so it has to be declared after it: members are destroyed in reverse
    // order and the physics goes first.
    test::TestWorld w{0.02f};
    engine::physics::PhysicsWorld physics{w};

    engine::Object* Box(const glm::vec3& at, bool withBody) {
        engine::Object* o = w.CreateObject("box");
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>();
        if (withBody) {
            auto* b = o->AddComponent<Rigidbody>();
            b->useGravity = false;
        }
        return o;
    }
};

}  // namespace

TEST_F(DamagerTest, RayHittingACrateWithoutHealthPushesItAlongTheRayAndReportsNoDamage) {
    engine::Object* crate = Box({0, 0, 5}, true);
    w.Step();
    DamageInfo d;
    d.Damage = 3;
    d.Force = 2;
    d.ForceMode = ForceMode::VelocityChange;
    // Starts at a value the call cannot leave by accident, so the 0 below proves that the call
    // wrote it.
    float released = -1;
    bool touched = false;
    EXPECT_FALSE(Damager::RayDamage(d, Ray{{0, 0, 0}, {0, 0, 1}}, 10, engine::physics::kAllLayers, released, touched));
    EXPECT_TRUE(touched);
    EXPECT_FLOAT_EQ(released, 0);
    w.Step();
    // VelocityChange ignores mass, so a force of 2 along the unit ray gives a speed of exactly 2.
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Velocity().z, 2.0f, 1e-3f);

    // Straight up, past the crate. touched is still true from the first call, so this also shows
    // that a miss resets it.
    EXPECT_FALSE(Damager::RayDamage(d, Ray{{0, 0, 0}, {0, 1, 0}}, 10, engine::physics::kAllLayers, released, touched));
    EXPECT_FALSE(touched);
}

TEST_F(DamagerTest, RayDamageFillsPointAndDirectionForTheReceiverAndTheNotification) {
    engine::Object* target = Box({0, 0, 4}, false);
    auto* e = target->AddComponent<Entity>();
    e->health = e->maxHeath = 5;
    w.Step();
    std::vector<DamageInfo> seen;
    struct L {
        std::vector<DamageInfo>* seen;
        void On(const DamageInfo& d) { seen->push_back(d); }
    } l{&seen};
    Damager::OnDamage().Add<&L::On>(&l);
    DamageInfo d;
    d.Damage = 2;
    float released = 0;
    bool touched = false;
    EXPECT_TRUE(Damager::RayDamage(d, Ray{{0, 0, 0}, {0, 0, 1}}, 10, engine::physics::kAllLayers, released, touched));
    EXPECT_FLOAT_EQ(released, 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].Point.z, 3.5f, 1e-3f);  // the box's near face
    // Direction is not a unit vector here: it spans from the ray's origin to the hit point. The
    // box is centred at 4 and its face lies half a unit nearer, so both values are 3.5.
    EXPECT_NEAR(seen[0].Direction.z, 3.5f, 1e-3f);
    EXPECT_NEAR(e->LastDamage().Point.z, 3.5f, 1e-3f);
}

TEST_F(DamagerTest, CollisionDamageSparesTheOwnerAndAddsNoPush) {
    engine::Object* shooter = Box({0, 0, 0}, false);
    auto* owner = shooter->AddComponent<Entity>();
    owner->health = owner->maxHeath = 3;
    engine::Object* other = Box({3, 0, 0}, false);
    auto* victim = other->AddComponent<Entity>();
    victim->health = victim->maxHeath = 3;
    DamageInfo d;
    d.Damage = 1;
    d.Init(owner);
    // Only gameObject is filled in, so the receiver has to be found through it alone.
    engine::physics::Collision toOwner;
    toOwner.gameObject = shooter;
    engine::physics::Collision toVictim;
    toVictim.gameObject = other;
    EXPECT_FALSE(Damager::CollisionDamage(d, toOwner));
    EXPECT_FLOAT_EQ(owner->Health(), 3);
    EXPECT_TRUE(Damager::CollisionDamage(d, toVictim));
    EXPECT_FLOAT_EQ(victim->Health(), 2);
}

TEST_F(DamagerTest, AHardImpactKillsButSoftOnesAndThePlayersBodyDoNot) {
    struct FakePlayer : Entity {
        bool IsPlayer() const override { return true; }
    };
    struct Case {
        float speed;
        bool fromPlayer;
        bool dies;
    };
    const Case cases[] = {{20.0f, false, true}, {2.0f, false, false}, {20.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.fromPlayer ? " player" : ""));
        // A fresh world for each case, so a dead target or a moving ball cannot affect the next
        // one.
        test::TestWorld world{0.02f};
        engine::physics::PhysicsWorld sim{world};
        engine::Object* wall = world.CreateObject("target");
        wall->GetTransform().SetPosition({0, 0, 3});
        wall->AddComponent<BoxCollider>();
        // Speeds are read after the solver: a light target lets a heavy ball keep its speed.
        auto* targetBody = wall->AddComponent<Rigidbody>();
        targetBody->useGravity = false;
        targetBody->mass = 0.1f;
        auto* target = wall->AddComponent<Entity>();
        target->health = target->maxHeath = 3;
        // Compared with speed, not with momentum or impulse: the slow ball has a momentum of 20
        // and must not kill, while the fast one can pass no more than about 4 to so light a target
        // and must.
        target->minDeadImpulse = 5;
        int deaths = 0;
        struct C {
            int* n;
            void On() { ++*n; }
        } counter{&deaths};
        target->OnDeadCallback.Add<&C::On>(&counter);
        engine::Object* ball = world.CreateObject("ball");
        ball->AddComponent<engine::physics::SphereCollider>();
        auto* body = ball->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 10.0f;
        if (c.fromPlayer) ball->AddComponent<FakePlayer>()->health = 1;
        world.Step();
        body->SetVelocity({0, 0, c.speed});
        // 100 steps are 2 seconds, so even the ball at speed 2 could cover 4 units and does reach
        // the target at 3; the soft case is a real hit, not a miss.
        world.Step(100);
        EXPECT_EQ(deaths > 0, c.dies);
        EXPECT_EQ(target->Health() == 0, c.dies);
    }
}
