// Bodies: force modes, explosions, kinematic behaviour, joining and leaving the simulation,
// transform writes and move requests, continuous detection, compounds and joints.
#include "engine/physics/Joint.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace phys_test;

namespace {

// One row of the table: a force of 10 along x given in this mode to a ball of this mass. The step
// length is part of the expected values, so a different step would invalidate the Force and
// Acceleration rows.
struct ForceCase {
    ForceMode mode;
    float mass;
    float expected;  // Δv along x after one step of 0.02 s for F = (10, 0, 0)
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// The opening step puts the new ball in the simulation before the force is added, since a force
// given to a body that is out has no effect. Velocity is read once before the second step and once
// after it, which separates queuing the force from applying it.
TEST_P(ForceModes, OneStepChangesVelocityByTheModesRule) {
    const ForceCase c = GetParam();
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0}, 0.5f, c.mass);
    w.Step();
    rb->AddForce({10, 0, 0}, c.mode);
    EXPECT_FLOAT_EQ(rb->Velocity().x, 0.0f) << "forces wait for the next step";
    w.Step();
    EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f);
}

// Force gives F·dt/m, so 10 · 0.02 / 2 = 0.1; Impulse gives F/m = 5; VelocityChange gives F = 10;
// Acceleration gives F·dt = 0.2. The mass 1 rows show which modes divide by mass: Force and
// Impulse double, the other two stay as they were.
INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 2, 0.1f}, ForceCase{ForceMode::Impulse, 2, 5},
                                           ForceCase{ForceMode::VelocityChange, 2, 10},
                                           ForceCase{ForceMode::Acceleration, 2, 0.2f},
                                           ForceCase{ForceMode::Force, 1, 0.2f}, ForceCase{ForceMode::Impulse, 1, 10},
                                           ForceCase{ForceMode::VelocityChange, 1, 10},
                                           ForceCase{ForceMode::Acceleration, 1, 0.2f}));

TEST(Forces, AccumulateUntilTheStepAndTorquesUseTheInertia) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0}, 0.5f, 2.0f);
    w.Step();
    rb->AddForce({10, 0, 0}, ForceMode::Impulse);
    rb->AddForce({10, 0, 0}, ForceMode::Impulse);
    // Solid sphere: I = 0.4·m·r² = 0.2, so an angular impulse of 0.1 about y spins it at 0.5 rad/s.
    rb->AddTorque({0, 0.1f, 0}, ForceMode::Impulse);
    w.Step();
    // The two impulses add to 20, and 20 / 2 = 10. If the second call replaced the first, this
    // would read 5.
    EXPECT_NEAR(rb->Velocity().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 0.5f, 1e-3f);
}

TEST(Forces, AForceAtAPointAlsoTurnsByLeverTimesForce) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0}, 0.5f, 2.0f);
    w.Step();
    // r = (0, 0, 0.5), F = (0.1, 0, 0): r × F = (0, 0.05, 0) → Δω = 0.05 / 0.2 = 0.25 about y.
    rb->AddForceAtPosition({0.1f, 0, 0}, {0, 0, 0.5f}, ForceMode::Impulse);
    w.Step();
    // The linear part does not depend on the point of application: 0.1 / 2 = 0.05, the same as a
    // push through the centre.
    EXPECT_NEAR(rb->Velocity().x, 0.05f, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 0.25f, 1e-3f);
}

TEST(Forces, AKinematicBodyIgnoresForcesAndGravity) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 3, 0});
    rb->isKinematic = true;
    // Gravity is turned on so that staying at y = 3 shows the kinematic flag overriding it, not
    // just gravity being off.
    rb->useGravity = true;
    w.Step();
    // VelocityChange takes no account of mass or step length, so a push that got through would be
    // plain to see: 10 m/s over ten steps is 2 m.
    rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    w.Step(10);
    // Exact comparison is intended here and below, because a body that is not integrated at all
    // picks up no rounding error.
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(rb->GetTransform().Position(), glm::vec3(0, 3, 0));
}

struct ExplosionCase {
    const char* name;
    glm::vec3 centre;
    float radius;
    // Lowers the point the push comes from by this much, which tilts the push upwards. The fading
    // still uses the distance to the real centre.
    float upwards;
    glm::vec3 expectedVelocity;
};

class Explosions : public ::testing::TestWithParam<ExplosionCase> {};

// With a radius set, the push is E · (1 − d / radius), where d runs from the centre to the nearest
// point of the ball, and it points from the centre to that point. At mass 1 an impulse equals the
// velocity it gives. In the lifting row d = 2.5 gives strength 5, and the lowered centre turns it
// to about (4.64, 1.86, 0); fading by the lowered centre's distance of 2.69 would give only about
// 4.6 in strength.
TEST_P(Explosions, PushFromTheNearestPointFadingToTheRadius) {
    const ExplosionCase c = GetParam();
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0}, 0.5f, 1.0f);
    w.Step();
    rb->AddExplosionForce(10.0f, c.centre, c.radius, c.upwards, ForceMode::Impulse);
    w.Step();
    const glm::vec3 v = rb->Velocity();
    EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3f) << c.name;
    EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3f) << c.name;
    EXPECT_NEAR(v.z, c.expectedVelocity.z, 1e-3f) << c.name;
}

// The ball (radius 0.5, mass 1) sits at the origin; E = 10.
INSTANTIATE_TEST_SUITE_P(
    Table, Explosions,
    ::testing::Values(
        // Nearest point (−0.5, 0, 0) is 2.5 from the centre: half strength along +x.
        ExplosionCase{"inside the radius", {-3, 0, 0}, 5, 0, {5, 0, 0}},
        ExplosionCase{"at the edge", {-5.5f, 0, 0}, 5, 0, {0, 0, 0}},
        ExplosionCase{"outside", {-6, 0, 0}, 5, 0, {0, 0, 0}},
        // Radius 0: full strength at any distance.
        ExplosionCase{"no radius", {-30, 0, 0}, 0, 0, {10, 0, 0}},
        // Centre inside the body: measured from the centre of mass, 0.1 away → 9.8 along −x.
        ExplosionCase{"centre inside", {0.1f, 0, 0}, 5, 0, {-9.8f, 0, 0}},
        // Upwards modifier 1: direction from (−3, −1, 0) to (−0.5, 0, 0).
        ExplosionCase{"lifting", {-3, 0, 0}, 5, 1, glm::vec3(2.5f, 1.0f, 0.0f) / std::sqrt(7.25f) * 5.0f}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so spaces
        // are replaced. A new case needs a unique name without other punctuation.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(Kinematic, ImpactsDoNotMoveItButItStopsWhatHitsIt) {
    PhysicsTestWorld w;
    Object* wall = w.Box("wall", {3, 0, 0}, {1, 4, 4});
    auto* wallBody = wall->AddComponent<Rigidbody>();
    wallBody->isKinematic = true;
    Rigidbody* ball = w.Ball("ball", {0, 0, 0}, 0.5f, 50.0f);
    w.Step();
    // At 0.4 m per step the ball cannot jump over a wall 1 m thick, so ordinary detection is
    // enough here. Without the wall it would travel 12 m in the 30 steps.
    ball->SetVelocity({20, 0, 0});
    w.Step(30);
    EXPECT_EQ(wall->GetTransform().Position(), glm::vec3(3, 0, 0));
    // The near face of the wall is at x = 2.5, and a ball resting against it has its centre near
    // 2.0. The looser bound leaves room for some penetration on impact.
    EXPECT_LT(ball->GetTransform().Position().x, 2.5f);
}

TEST(Kinematic, ClearingTheFlagSimulatesFromTheNextStep) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 10, 0});
    rb->useGravity = true;
    rb->isKinematic = true;
    // These steps run with gravity already on, so the height can only be held by the kinematic
    // flag, and the fall measured later starts from rest at exactly 10.
    w.Step(5);
    EXPECT_EQ(rb->GetTransform().Position().y, 10.0f);
    rb->isKinematic = false;
    w.Step(10);
    // Ten steps are 0.2 s of falling, roughly 0.2 m and 2 m/s under ordinary gravity. Both bounds
    // are about half of that, so they hold whichever way the integrator rounds the first step.
    EXPECT_LT(rb->GetTransform().Position().y, 9.9f);
    EXPECT_LT(rb->Velocity().y, -1.0f);
}

TEST(Kinematic, AMoveSweepsAndPushesWhatIsInTheWay) {
    PhysicsTestWorld w;
    Object* pusher = w.Box("pusher", {0, 0, 0}, {1, 1, 1});
    auto* kb = pusher->AddComponent<Rigidbody>();
    kb->isKinematic = true;
    // The ball's near side is at x = 0.7 and the pusher's front face at 0.5, so contact comes
    // after about four of the 0.05 m moves.
    Rigidbody* ball = w.Ball("ball", {1.2f, 0, 0}, 0.5f, 1.0f);
    w.Step();
    for (int i = 0; i < 20; ++i) {
        // Each request is carried out by the step that follows, so the target is advanced once per
        // step. Asking for x = 1 in a single move would test a jump instead of a steady push at
        // 2.5 m/s.
        kb->MovePosition({0.05f * static_cast<float>(i + 1), 0, 0});
        w.Step();
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-5f);
    // The pusher's face ends at 1.5, so a ball of radius 0.5 that was pushed along has its centre
    // at 2.0 or beyond; 0.1 is allowed for overlap. A ball that was passed through would still be
    // at 1.2.
    EXPECT_GT(ball->GetTransform().Position().x, 1.9f);
}

TEST(Simulation, DeactivatingTheObjectTakesTheBodyOutAndBackAtRest) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0});
    w.Step();
    rb->SetVelocity({5, 0, 0});
    w.Step(5);
    // Guards the rest of the test: the ball must have moved away from its start, or the checks on
    // the parked position could not tell a frozen body from a reset one. Five steps at 5 m/s make
    // about 0.5 m.
    ASSERT_GT(rb->GetTransform().Position().x, 0.3f);
    rb->GetObject().SetActive(false);
    // No step lies between the deactivation and these checks, so leaving the simulation has to
    // take effect at once, for queries as well. The ray runs along the ball's own line of travel
    // and would hit it wherever it had stopped.
    EXPECT_FALSE(rb->InSimulation());
    RaycastHit hit;
    EXPECT_FALSE(w.physics.Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    const glm::vec3 parked = rb->GetTransform().Position();
    w.Step(5);
    EXPECT_EQ(rb->GetTransform().Position(), parked);
    rb->AddForce({10, 0, 0}, ForceMode::VelocityChange);  // does nothing while out
    rb->GetObject().SetActive(true);
    // Zero here rules out two leftovers: the 5 m/s from before the deactivation and the 10 m/s
    // added while the body was out.
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    w.Step(5);
    EXPECT_EQ(rb->GetTransform().Position(), parked);
    EXPECT_TRUE(w.physics.Raycast({-5, 0, 0}, {1, 0, 0}, hit));
}

struct SleepCase {
    float delay, speed, drift;  // sleepDelay, sleepSpeed, and the speed the body keeps
    float sleepsAfter;          // seconds of calm, < 0: awake all along
};
class Sleep : public ::testing::TestWithParam<SleepCase> {};

// Counts steps until the body reports sleep, then turns them into seconds at 0.02 s each. A delay
// of 0.5 s should take about 25 steps and the 2 s default about 100.
TEST_P(Sleep, ABodySleepsAfterItsOwnDelayBelowItsOwnSpeed) {
    const SleepCase c = GetParam();
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0});
    rb->sleepDelay = c.delay;
    rb->sleepSpeed = c.speed;
    w.Step();
    rb->SetVelocity({c.drift, 0, 0});
    int steps = 0;
    // The limit of 200 steps is 4 s, twice the longest sleep time in the table. Reaching it
    // therefore counts as staying awake, and a new row with a longer time would need a higher
    // limit.
    while (!rb->IsSleeping() && steps < 200) {
        w.Step();
        ++steps;
    }
    if (c.sleepsAfter < 0) {
        EXPECT_EQ(steps, 200);
        EXPECT_NEAR(rb->Velocity().x, c.drift, 1e-4f);
    } else {
        // The tolerance is two and a half steps, which absorbs the opening step and the rounding
        // of the delay to whole steps.
        EXPECT_NEAR(static_cast<float>(steps) * 0.02f, c.sleepsAfter, 0.05f);
        EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f)) << "asleep, it stops";
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, Sleep,
                         ::testing::Values(SleepCase{2.0f, 0.8f, 0.0f, 2.0f},   // the default
                                           SleepCase{0.5f, 0.8f, 0.0f, 0.5f},   // sooner
                                           SleepCase{0.5f, 0.8f, 0.6f, 0.5f},   // slow enough
                                           SleepCase{0.5f, 0.3f, 0.6f, -1.0f},  // too fast for it
                                           SleepCase{5.0f, 0.8f, 0.0f, 2.0f}    // never later than the default
                                           ));

TEST(Simulation, AVelocityWrittenOnTheFrameAnObjectAppearsIsKept) {
    // A pooled bullet is activated and launched in the same call.
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("bullet", {0, 0, 0}, 0.05f);
    // The bullet joins, leaves and sits out a step first, so the activation below is a return to
    // the simulation and not a first entry.
    w.Step();
    rb->GetObject().SetActive(false);
    w.Step();
    rb->GetObject().SetActive(true);
    rb->SetVelocity({10, 0, 0});
    // Read back with no step in between: the velocity must be held already, and the next step must
    // use it in full, 10 · 0.02 = 0.2 m.
    EXPECT_EQ(rb->Velocity(), glm::vec3(10, 0, 0));
    w.Step();
    EXPECT_NEAR(rb->GetTransform().Position().x, 0.2f, 1e-4f);
}

TEST(Simulation, TransformWritesReachTheSimulationBeforeTheNextStep) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0});
    w.Step();
    rb->SetVelocity({1, 0, 0});
    rb->GetTransform().SetPosition({5, 5, 5});
    // The ray below passes through the written position, with the ball's surface at z = 4.5 and a
    // range of 10. A miss means the query still finds the ball at the origin.
    RaycastHit hit;
    // Queries still see the last step's state...
    EXPECT_FALSE(w.physics.Raycast({5, 5, 0}, {0, 0, 1}, hit, 10));
    w.Step();
    // ...and the step starts from the written pose, keeping the velocity.
    EXPECT_NEAR(rb->GetTransform().Position().x, 5.02f, 1e-4f);
    // The ray's x follows the step's own motion: 5 from the written pose plus 1 · 0.02 from the
    // kept velocity.
    EXPECT_TRUE(w.physics.Raycast({5.02f, 5, 0}, {0, 0, 1}, hit, 10));
}

TEST(Simulation, MoveRotationIsCarriedOutByTheNextStep) {
    PhysicsTestWorld w;
    Rigidbody* rb = w.Ball("ball", {0, 0, 0});
    w.Step();
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Both requests are pending together and one step carries out both, so neither may cancel the
    // other.
    rb->MoveRotation(turned);
    rb->MovePosition({1, 2, 3});
    EXPECT_EQ(rb->Rotation(), glm::quat(1, 0, 0, 0)) << "the old rotation until the step";
    w.Step();
    // The absolute value is needed because q and −q are the same rotation. A dot product within
    // 1e-5 of one allows an error of about half a degree.
    EXPECT_GT(std::fabs(glm::dot(rb->Rotation(), turned)), 1.0f - 1e-5f);
    EXPECT_GT(std::fabs(glm::dot(rb->GetTransform().Rotation(), turned)), 1.0f - 1e-5f);
    const glm::vec3 p = rb->GetTransform().Position();
    EXPECT_NEAR(glm::length(p - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

TEST(Simulation, ContinuousDetectionStopsAFastBulletAtAThinWall) {
    PhysicsTestWorld w;
    // The recorder sits on the wall, which has no Rigidbody, so this also shows that static
    // geometry is told about its contacts.
    auto* recorder = w.Box("wall", {2, 0, 0}, {0.1f, 4, 4})->AddComponent<ContactRecorder>();
    Rigidbody* bullet = w.Ball("bullet", {0, 0, 0}, 0.05f, 0.1f);
    bullet->collisionDetection = CollisionDetectionMode::Continuous;
    w.Step();
    bullet->SetVelocity({200, 0, 0});  // 4 m per step: the wall is reached within the first
    w.Step(2);
    EXPECT_EQ(recorder->collisions, 1) << "stopped against the wall, touching it";
    w.Step(3);
    EXPECT_LT(bullet->GetTransform().Position().x, 2.0f);
    // Still one after three more steps: staying in contact must not count as a new collision.
    EXPECT_EQ(recorder->collisions, 1);
}

TEST(Simulation, AFastBulletDeflectedByABodyStillBeginsACollision) {
    // The solver turns it aside before the shapes ever meet; that is still a hit.
    PhysicsTestWorld w;
    Rigidbody* target = w.Ball("enemy", {3, 0, 0}, 0.5f, 70.0f);
    auto* recorder = target->GetObject().AddComponent<ContactRecorder>();
    // The path is 0.3 off the target's centre, inside the radii's sum of 0.55, so the hit is
    // oblique. It falls at about x = 2.54, within the first step's 3 m.
    Rigidbody* bullet = w.Ball("bullet", {0, 0.3f, 0}, 0.05f, 0.05f);
    bullet->collisionDetection = CollisionDetectionMode::Continuous;
    w.Step();
    bullet->SetVelocity({150, 0, 0});
    w.Step(3);
    EXPECT_EQ(recorder->collisions, 1);
}

TEST(Simulation, WithoutContinuousDetectionTheSameBulletTunnels) {
    // The reason the flag exists; if this starts failing, the one above proves nothing.
    PhysicsTestWorld w;
    w.Box("wall", {2, 0, 0}, {0.1f, 4, 4});
    Rigidbody* bullet = w.Ball("bullet", {0, 0, 0}, 0.05f, 0.1f);
    w.Step();
    bullet->SetVelocity({200, 0, 0});
    // Step by step the centre would be at 0, 4, 8 and so on, while the wall spans only 1.95 to
    // 2.05. No step ends with the shapes overlapping, so there is no contact to find.
    w.Step(5);
    EXPECT_GT(bullet->GetTransform().Position().x, 2.0f);
}

TEST(Compound, ChildCollidersJoinTheBodyAndSetItsCentreOfMass) {
    PhysicsTestWorld w;
    Object* root = w.CreateObject("root");
    root->AddComponent<BoxCollider>()->size = {1, 1, 1};
    Object* child = w.CreateObject("arm", &root->GetTransform());
    child->GetTransform().SetLocalPosition({2, 0, 0});
    child->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    w.Step();
    // Two equal boxes at x = 0 and x = 2 balance at x = 1. A body that ignored the child's
    // collider would report 0.
    EXPECT_NEAR(rb->CenterOfMass().x, 1.0f, 1e-5f);
    EXPECT_EQ(child->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    // Spun about its centre of mass, the root swings around (1, 0, 0).
    rb->SetAngularVelocity({0, glm::radians(90.0f) / 0.5f, 0});
    // The 25 steps last 0.5 s, which at the speed set above is a quarter turn. The root goes from
    // 1 m left of the centre of mass to (1, 0, ±1), and the absolute value below leaves the side
    // open.
    w.Step(25);
    const glm::vec3 p = root->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(std::fabs(p.z), 1.0f, 0.05f);
    EXPECT_NEAR(glm::length(child->GetTransform().Position() - glm::vec3(1, 0, 0)), 1.0f, 0.05f);
}

TEST(Compound, RemovingTheBodyLeavesItsCollidersAsStaticGeometry) {
    PhysicsTestWorld w;
    Object* root = w.Box("root", {0, 0, 0}, {1, 1, 1});
    auto* rb = root->AddComponent<Rigidbody>();
    w.Step();
    // Only the component is destroyed; the object and its collider stay. The step that follows
    // lets the change settle before the ray is cast.
    w.DestroyImmediate(rb);
    w.Step();
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    // A hit with no rigidbody is how a query reports static geometry, while the transform still
    // names the object.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &root->GetTransform());
}

TEST(Joints, AHingeKeepsItsAnchorAndLimitsItsTurn) {
    PhysicsTestWorld w;
    // A bar hanging from a fixed point by a hinge about z, pushed hard sideways.
    Object* bar = w.Box("bar", {0, -1, 0}, {0.2f, 2, 0.2f});
    auto* rb = bar->AddComponent<Rigidbody>();
    auto* hinge = bar->AddComponent<HingeJoint>();
    // In the bar's own space this is its top end, which lies at the world origin because the bar
    // is 2 m long and centred at y = −1. No connected body is set, so the hinge holds to that
    // fixed point.
    hinge->anchor = {0, 1, 0};
    hinge->axis = {0, 0, 1};
    hinge->useLimits = true;
    hinge->minAngle = -30;
    hinge->maxAngle = 30;
    w.Step();
    // The joint is made during the first step, so the push must come after it; otherwise the bar
    // would fly off unheld.
    ASSERT_TRUE(hinge->IsConnected());
    rb->AddForce({6, 0, 0}, ForceMode::VelocityChange);
    float maxTilt = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.Step();
        const glm::vec3 top = bar->GetTransform().TransformPoint({0, 1, 0});
        EXPECT_NEAR(glm::length(top), 0.0f, 0.05f) << "step " << i;
        const glm::vec3 down = bar->GetTransform().TransformDirection({0, -1, 0});
        // The tilt is the angle between the bar and straight down: 0° when −down.y is 1, 30° when
        // it is 0.866. Rounding can take the value slightly past 1, where acos returns NaN, hence
        // the clamp.
        maxTilt = std::max(maxTilt, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
        EXPECT_NEAR(down.z, 0.0f, 0.02f) << "a hinge about z keeps the bar in its plane";
    }
    // The lower bound shows that the push really swung the bar towards its limit; the upper one
    // allows 6° of give beyond the 30° stop.
    EXPECT_GT(maxTilt, 20.0f);
    EXPECT_LT(maxTilt, 36.0f);
}

TEST(Joints, AConeTwistJointHoldsTwoBodiesTogetherWithinItsCone) {
    PhysicsTestWorld w;
    Object* upper = w.Box("upper", {0, 0, 0}, {0.2f, 1, 0.2f});
    auto* upperBody = upper->AddComponent<Rigidbody>();
    // A kinematic upper box serves as a support that the swinging box cannot drag along.
    upperBody->isKinematic = true;
    Object* lower = w.Box("lower", {0, -1, 0}, {0.2f, 1, 0.2f});
    auto* lowerBody = lower->AddComponent<Rigidbody>();
    auto* joint = lower->AddComponent<ConeTwistJoint>();
    joint->connectedBody = upperBody;
    // This is the top of the lower box, at (0, −0.5, 0) in the world, which is also the bottom of
    // the upper one. The loop checks that point against its starting place.
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, 1, 0};
    joint->swingAxis = {1, 0, 0};
    joint->swing1Limit = joint->swing2Limit = 20;
    joint->twistLimit = 10;
    w.Step();
    ASSERT_TRUE(joint->IsConnected());
    lowerBody->AddForce({0, 0, 15}, ForceMode::VelocityChange);
    float maxSwing = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.Step();
        const glm::vec3 joinLower = lower->GetTransform().TransformPoint({0, 0.5f, 0});
        EXPECT_NEAR(glm::length(joinLower - glm::vec3(0, -0.5f, 0)), 0.0f, 0.05f) << "step " << i;
        const glm::vec3 along = lower->GetTransform().TransformDirection({0, 1, 0});
        // Measures how far the long axis leans from vertical in either direction. Twist about that
        // axis does not show up in it.
        maxSwing = std::max(maxSwing, glm::degrees(std::acos(std::clamp(along.y, -1.0f, 1.0f))));
    }
    EXPECT_GT(maxSwing, 10.0f);
    EXPECT_LT(maxSwing, 26.0f);
    // Going kinematic and back remakes the joint where the bodies are.
    lowerBody->isKinematic = true;
    // One step runs in each state, so the body is really kinematic for a while before it is
    // released.
    w.Step();
    lowerBody->isKinematic = false;
    w.Step();
    EXPECT_TRUE(joint->IsConnected());
}

}  // namespace

// Records made ahead for objects under an inactive parent: the first activation behaves as
// without them (a box falls and lands as its unprepared twin does), nothing joins the simulation
// before it, and one destroyed without ever being active leaves nothing behind.
TEST(Prepare, APreparedBodyActsAsAnUnpreparedOneAndOneNeverActiveIsForgotten) {
    PhysicsTestWorld w;
    w.Box("Floor", {0, 0, 0}, {20, 1, 20});
    // Builds a box with a body under an inactive parent and returns the parent. The child itself
    // stays active, so activating the parent is enough to bring it to life.
    auto hidden = [&](const char* name, float x) {
        Object* parent = w.CreateObject(name);
        parent->SetActive(false);
        Object* o = w.CreateObject("Box", &parent->GetTransform());
        o->GetTransform().SetPosition({x, 3, 0});
        o->AddComponent<BoxCollider>()->size = {1, 1, 1};
        o->AddComponent<Rigidbody>();
        return parent;
    };
    Object* plain = hidden("Plain", -3);
    Object* prepared = hidden("Prepared", 3);
    Object* never = hidden("Never", 0);
    w.Step(1);
    // Taken before anything is prepared, so the later comparison shows that preparing adds no
    // collider to the simulation.
    const std::size_t colliders = w.physics.ColliderCount();
    w.physics.Prepare(*prepared);
    w.physics.Prepare(*never);
    w.Step(1);
    EXPECT_EQ(w.physics.ColliderCount(), colliders);
    EXPECT_EQ(w.physics.BodyCount(), 0u);
    // Covers the record that was prepared but not used: it has to go with its object, and the
    // count of two further down shows that it did not turn into a body.
    w.DestroyImmediate(never);
    w.Step(1);

    plain->SetActive(true);
    prepared->SetActive(true);
    // Two seconds is ample for a 2 m drop. The floor's top is at 0.5 and a box is 0.5 from centre
    // to base, so both should rest at y = 1.
    w.Step(100);
    EXPECT_EQ(w.physics.BodyCount(), 2u);
    const glm::vec3 a = plain->GetTransform().GetChild(0)->Position();
    const glm::vec3 b = prepared->GetTransform().GetChild(0)->Position();
    EXPECT_NEAR(a.y, 1.0f, 0.05f) << "on the floor";
    // Far stricter than the check against the floor: the twins must land at practically the same
    // float, so preparing may not alter the fall. They start at x = −3 and 3, hence the mirrored
    // comparison below.
    EXPECT_FLOAT_EQ(b.y, a.y);
    EXPECT_NEAR(b.x, -a.x, 1e-4f);
}
