// Walking along the navigation mesh and seeing the player, on code-built enemies in the arena.
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/Detector.h"
#include "game/ai/EntityMovement.h"
#include "tests/game/ai/Arena.h"

#include <glm/geometric.hpp>

#include <cmath>

using game::ai::Detector;
using game::ai::EntityBrain;
using game::ai::EntityMovement;

namespace aitest {
namespace {

// The hooks do nothing, so this state gives the brain speeds to read but no orders, and the tests
// call Move and Rotate themselves. MovementInfo returns a reference to the public field, so a test
// can change a speed between two calls and the next call uses it.
struct StillState : game::ai::AIState {
    game::ai::MovementInfo info;
    const game::ai::MovementInfo& MovementInfo() const override { return info; }
    void Enter() override {}
    void UpdateState(float) override {}
    void Exit() override {}
};

class MovementTest : public Arena {
protected:
    // The player stands far off in x and z, away from the walkers, which start on or near the
    // origin.
    MovementTest() { AddPlayer({15, 0, 15}); }
    // A standing body with a brain whose only state holds `info`.
    EntityMovement* Walker(const glm::vec3& at, game::ai::MovementInfo info, float yaw = 0) {
        // The mesh is asked for here and not in the constructor, so that a wall a test puts up
        // before calling Walker can be part of it.
        BuildNavigation();
        engine::Object* o = world.CreateObject("Walker");
        o->SetLayer(9);
        o->GetTransform().SetPositionAndRotation(at, engine::math::Euler(0, yaw, 0));
        auto* capsule = o->AddComponent<engine::physics::CapsuleCollider>();
        // Half the height, which puts the capsule's bottom at the object's origin; positions given
        // to Walker are therefore foot positions on the floor.
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        capsule->radius = 0.35f;
        // body and state point at the latest walker only, so a second call to Walker replaces
        // them.
        body = o->AddComponent<engine::physics::Rigidbody>();
        body->mass = 70;
        // Contacts cannot tip or spin the capsule, so a change in Yaw() comes from Rotate.
        body->constraints = engine::physics::kFreezeRotation;
        auto* entity = o->AddComponent<game::combat::Entity>();
        entity->health = entity->maxHeath = 3;
        auto* movement = o->AddComponent<EntityMovement>();
        auto* brain = o->AddComponent<EntityBrain>();
        state = o->AddComponent<StillState>();
        state->info = info;
        brain->entity = entity;
        brain->transform = o;
        brain->rigidbody = body;
        brain->movement = movement;
        brain->patrollingState = state;
        // Brain and movement refer to each other, and both links have to be in place before the
        // first step runs the components.
        movement->EntityBrain = brain;
        Steps(2);  // set up, settled on the floor
        return movement;
    }
    // Read from the physics body and not from the transform; the tests run a step after Rotate
    // before they look.
    float Yaw() const { return engine::math::EulerAngles(body->Rotation()).y; }

    engine::physics::Rigidbody* body = nullptr;
    StillState* state = nullptr;
};

}  // namespace

TEST_F(MovementTest, WalkingEasesTheVelocityAlongTheFirstSegmentWithoutAVerticalPart) {
    // Speed 4, rotation speed 3, reach distance 0. The rotation speed also limits the change of
    // velocity: 3 * 0.02 = 0.06 per call, whatever the distance still to go to full speed.
    EntityMovement* m = Walker({0, 0, 0}, {4, 3, 0});
    m->Move({0, 0, 10}, 0.02f);
    EXPECT_NEAR(glm::length(m->LastVelocity), 0.06f, 1e-5f);
    EXPECT_NEAR(m->LastVelocity.z, 0.06f, 1e-4f);
    EXPECT_EQ(m->LastVelocity.y, 0.0f);
    EXPECT_EQ(body->Velocity(), m->LastVelocity) << "the body walks at the eased velocity";
    // With the call above this makes 66, or 66 * 0.06 = 3.96. One more would give 4.02 and is
    // capped at 4. The world is not stepped in between, so the walker stays put and the direction
    // does not change.
    for (int i = 1; i < 66; ++i) m->Move({0, 0, 10}, 0.02f);
    EXPECT_LT(glm::length(m->LastVelocity), 4.0f);
    m->Move({0, 0, 10}, 0.02f);
    EXPECT_FLOAT_EQ(glm::length(m->LastVelocity), 4.0f) << "full speed after 67 steps";
}

TEST_F(MovementTest, NoPathOrOneShortSegmentStopsWithEasingAndLeavesTheBodysVelocityAlone) {
    struct Case {
        const char* what;
        glm::vec3 target;
    };
    const Case cases[] = {{"within the reach distance, in plain sight", {0, 0, 1.5f}},
                          {"off the navigation mesh", {0, 0, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reach distance is 2 here, so the first target at 1.5 is already reached, while the
        // second has no path at all.
        EntityMovement* m = Walker({0, 0, 0}, {4, 3, 2});
        // The eased velocity and the body's own are set to different values, along different axes,
        // to show which of the two Move writes when it stops.
        m->LastVelocity = {0, 0, 3};
        body->SetVelocity({1, 0, 0});
        m->Move(c.target, 0.02f);
        // Stopping eases at the same rate as starting: 3 - 0.06 = 2.94 after one call.
        EXPECT_NEAR(m->LastVelocity.z, 3.0f - 3.0f * 0.02f, 1e-5f);
        EXPECT_EQ(body->Velocity(), glm::vec3(1, 0, 0));
        // Removed at once, because the next case puts its walker on the same spot.
        world.DestroyImmediate(&m->GetObject());
    }
}

TEST_F(MovementTest, ATargetBehindACornerIsWalkedToByWayOfTheCornerWhateverTheReachDistance) {
    // The wall spans x from -3 to 3 between the start at z 0.5 and the target at z 3.5. The target
    // is 3 away, well within the reach distance of 10, so distance alone would stop the walker;
    // the bend in the path keeps it going.
    Wall("Wall", {0, 1.5f, 2}, {6, 3, 0.3f});
    // Cleared after the wall is up, so that Walker's BuildNavigation makes a mesh that goes round
    // it.
    host.Navigation().Clear();
    EntityMovement* m = Walker({0, 0, 0.5f}, {4, 3, 10});
    m->Move({0, 0, 3.5f}, 0.02f);
    ASSERT_GE(m->Path().Corners().size(), 3u) << "round the wall";
    EXPECT_GT(glm::length(m->LastVelocity), 0.0f);
    EXPECT_GT(std::abs(m->LastVelocity.x), std::abs(m->LastVelocity.z)) << "heading sideways, for the wall's end";
}

TEST_F(MovementTest, TurningTakesItsShareOfTheRemainingAngleAndATargetOverheadTurnsNothing) {
    EntityMovement* m = Walker({0, 0, 0}, {0, 3, 0});
    // The factor is 3 * 0.02 = 0.06, so the first call turns 5.4 of the 90 degrees. LastRotation
    // has the opposite sign to the yaw.
    m->Rotate({10, 0, 0}, 0.02f);  // 90 degrees to the right
    Steps(1);
    EXPECT_NEAR(Yaw(), 90.0f * 0.06f, 0.05f);
    EXPECT_NEAR(m->LastRotation, -90.0f * 0.06f, 0.05f);

    // 50 * 0.02 = 1, so the whole remaining angle is taken in one call.
    state->info.RotationSpeed = 50;  // factor 1 in one step
    m->Rotate({10, 0, 0}, 0.02f);
    Steps(1);
    EXPECT_NEAR(Yaw(), 90.0f, 0.05f);

    const float before = m->LastRotation;
    // A spin is set first, so the zero expected below has to come from Rotate. A target straight
    // above has no direction on the floor plan: the spin is stopped, but heading and LastRotation
    // stay.
    body->SetAngularVelocity({0, 2, 0});
    m->Rotate(m->Position() + glm::vec3(0, 5, 0), 0.02f);
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(m->LastRotation, before);
    Steps(1);
    EXPECT_NEAR(Yaw(), 90.0f, 0.05f);
}

namespace {

class DetectorTest : public Arena {
protected:
    // Eyes 1.6 above an enemy at the origin facing +z; the enemy's own box around them, a visor
    // below the eyes.
    Detector* Eyes() {
        // The enemy's centre at 0.9 plus the local 0.7 puts the eyes at 1.6, inside the enemy's
        // own box, which reaches from 0 to 1.8. The visor is a child of the eyes at the same
        // height, 0.4 in front, so it stands right in the line of sight.
        engine::Object* enemy = world.CreateObject("Enemy");
        enemy->SetLayer(9);
        enemy->AddComponent<engine::physics::BoxCollider>()->size = {0.8f, 1.8f, 0.8f};
        enemy->GetTransform().SetPosition({0, 0.9f, 0});
        engine::Object* eyes = world.CreateObject("Eyes", &enemy->GetTransform());
        eyes->GetTransform().SetLocalPosition({0, 0.7f, 0});
        engine::Object* visor = world.CreateObject("Visor", &eyes->GetTransform());
        visor->SetLayer(9);
        visor->GetTransform().SetLocalPosition({0, 0, 0.4f});
        visor->AddComponent<engine::physics::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        auto* d = eyes->AddComponent<Detector>();
        // The enemy's own layer 9 is in the mask, so its colliders do get hit by the ray and have
        // to be skipped by the detector.
        d->layerMask.bits = (1u << 8) | (1u << 9) | (1u << 12) | 1u;
        Steps(1);
        return d;
    }
    void PlayerAt(const glm::vec3& at) {
        player->GetTransform().SetPosition(at);
        // The step brings the new position into the physics before a ray is cast.
        Steps(1);
    }
    // Calls until the first check, with the default half-second interval.
    bool Check(Detector* d) {
        bool seen = false;
        // 25 calls of 0.02 make up the half second. Only the last result is kept, since the calls
        // before it return false, and as the timer starts over at the check, each use of this
        // helper begins a fresh interval.
        for (int i = 0; i < 25; ++i) seen = d->CheckDetection(0.02f);
        return seen;
    }
};

}  // namespace

TEST_F(DetectorTest, ChecksRunEveryTwentyFifthCallOfTwoHundredthsWithTheExcessDropped) {
    AddPlayer({0, 0, 8});
    Detector* d = Eyes();
    // The second round shows that the timer starts again from zero: the checks fall on calls 25
    // and 50.
    for (int round = 0; round < 2; ++round)
        for (int call = 1; call <= 25; ++call) EXPECT_EQ(d->CheckDetection(0.02f), call == 25) << round << " " << call;
}

TEST_F(DetectorTest, TheConeTheRangeAndTheSightLine) {
    AddPlayer({0, 0, 8});
    Detector* d = Eyes();
    struct Case {
        const char* what;
        glm::vec3 player;
        bool seen;
    };
    const float r = 8.0f;
    // A point 8 away from the enemy, turned from +z towards +x; 44 degrees gives about (5.6, 0,
    // 5.8).
    auto at = [&](float degrees) {
        const float a = degrees / engine::math::kRad2Deg;
        return glm::vec3(r * std::sin(a), 0, r * std::cos(a));
    };
    // The pair at 44 and 46 degrees brackets the edge of the default cone, 45 degrees to a side.
    // The two points behind differ in distance: only the near one is noticed without regard to the
    // angle.
    const Case cases[] = {
        {"straight ahead", {0, 0, 8}, true},
        {"44 degrees off", at(44), true},
        {"46 degrees off", at(46), false},
        {"0.8 behind, inside minDistance: noticed all round", {0, 0.4f, -0.8f}, true},
        {"3 behind", {0, 0, -3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerAt(c.player);
        EXPECT_EQ(Check(d), c.seen);
    }
    // Far below: inside the horizontal range, but the ray of maxDistance does not reach.
    Wall("Pit", {0, -500.5f, 900}, {4, 1, 4});
    // On the floor plan the player is 900 away, within 1000. Along the slope from the eyes it is
    // about sqrt(900² + 502²) = 1030, so the ray ends short of it.
    d->maxDistance = 1000;
    PlayerAt({0, -500, 900});
    EXPECT_FALSE(Check(d));
}

TEST_F(DetectorTest, AWallBlocksBothChecksATriggerDoesNotAndTheEnemysOwnCollidersNeverDo) {
    AddPlayer({0, 0, 8});
    Detector* d = Eyes();
    EXPECT_TRUE(d->CheckRaycastAll(30)) << "its body around the eyes and the visor below them are skipped";
    engine::Object* fog = Wall("Fog", {0, 1.5f, 4}, {6, 3, 0.3f});
    // Becomes a trigger only after Wall has made it solid, hence the step before the next ray.
    fog->GetComponent<engine::physics::BoxCollider>()->isTrigger = true;
    Steps(1);
    EXPECT_TRUE(d->CheckRaycastAll(30));
    EXPECT_TRUE(Check(d));
    Wall("Wall", {0, 1.5f, 5}, {6, 3, 0.3f});
    Steps(1);
    EXPECT_FALSE(d->CheckRaycastAll(30));
    EXPECT_FALSE(Check(d));
    // Wall and player are both farther than 3, so the ray hits nothing; an empty result counts as
    // not seen, not as a clear view.
    EXPECT_FALSE(d->CheckRaycastAll(3)) << "and nothing is seen beyond the distance";
}

}  // namespace aitest
