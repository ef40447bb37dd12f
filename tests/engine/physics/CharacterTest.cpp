// The character body and brain: walking relative to the view, walls, slopes, ledges, falling,
// triggers, and a disabled brain.
#include "engine/input/InputSource.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBrain.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

using namespace phys_test;

namespace {

// Answers only to the name held in `action` and gives zero for others, so a brain that asks for
// the wrong action stands still and fails the test.
class ScriptedInput : public engine::input::InputSource {
public:
    glm::vec2 move{0.0f};
    std::string action = "Move";
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view a) const override { return a == action ? move : glm::vec2(0.0f); }
};

// The same source as a component, the way the game's touch controls provide it.
struct InputComponent : Component, engine::input::InputSource {
    glm::vec2 move{0.0f};
    bool GetBool(std::string_view) const override { return false; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view a) const override { return a == "Move" ? move : glm::vec2(0.0f); }
};

// A character with its world, input and view, ready to step. The brain holds a pointer to the
// input stored here, so a Walker has to stay where it was built.
struct Walker {
    PhysicsTestWorld w;
    ScriptedInput input;
    Object* player = nullptr;
    CharacterBody* body = nullptr;
    CharacterBrain* brain = nullptr;
    Object* view = nullptr;

    // The floor's top is at y = 0, so a start height of 0 stands on it. Pass false when a test
    // lays its own ground. The view starts unrotated, which makes a stick of (0, 1) walk along +z,
    // at 4 m/s or 0.08 m per step.
    explicit Walker(const glm::vec3& start, bool floor = true) {
        if (floor) w.Box("floor", {0, -0.5f, 0}, {60, 1, 60});
        player = w.CreateObject("player");
        player->GetTransform().SetPosition(start);
        body = player->AddComponent<CharacterBody>();
        brain = player->AddComponent<CharacterBrain>();
        brain->input = &input;
        brain->speed = 4.0f;
        view = w.CreateObject("view");
        brain->SetView(&view->GetTransform());
    }
    glm::vec3 Position() const { return player->GetTransform().Position(); }
};

TEST(Character, StandsOnTheFloorAndFallsOntoIt) {
    Walker on({0, 0, 0});
    on.w.Step(50);
    EXPECT_TRUE(on.body->IsGrounded());
    // The object's position is at the character's feet, so standing on the floor reads as y = 0.
    EXPECT_NEAR(on.Position().y, 0.0f, 0.05f);

    Walker dropped({0, 2, 0});
    // Ten steps are 0.2 s, too short to fall 2 m, so the character is still in the air. The 50
    // steps after that are enough to land.
    dropped.w.Step(10);
    EXPECT_FALSE(dropped.body->IsGrounded());
    EXPECT_LT(dropped.body->Velocity().y, -1.0f);
    dropped.w.Step(50);
    EXPECT_TRUE(dropped.body->IsGrounded());
    EXPECT_NEAR(dropped.Position().y, 0.0f, 0.05f);
}

TEST(Character, WalksRelativeToTheViewsHeadingAtItsSpeed) {
    Walker walker({0, 0, 0});
    // A view turned right and pitched down still walks level, towards +x.
    walker.view->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                                            glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0)));
    walker.w.Step(5);
    walker.input.move = {0, 1};
    walker.w.Step(50);  // one second
    const glm::vec3 p = walker.Position();
    EXPECT_NEAR(p.x, 4.0f, 0.15f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    // Right of that heading is −z; a long stick is capped at full speed.
    walker.input.move = {3, 0};
    walker.w.Step(25);
    // Half a second at 4 m/s is 2 m. If the stick's length of 3 were not capped, this would be
    // about −6.
    EXPECT_NEAR(walker.Position().z, -2.0f, 0.15f);
}

TEST(Character, WalkingIntoAWallSlidesAlongIt) {
    Walker walker({0, 0, 0});
    walker.w.Box("wall", {0, 1.5f, 3}, {40, 3, 1});  // face at z = 2.5
    walker.w.Step(5);
    // A unit diagonal splits the speed evenly, about 2.83 m/s on each axis, so the wall is reached
    // after roughly 0.76 s of the 2 s walk.
    walker.input.move = glm::normalize(glm::vec2(1, 1));
    walker.w.Step(100);
    const glm::vec3 p = walker.Position();
    // The 0.35 is the gap between the character's centre and the wall when they touch, which puts
    // the resting place at z = 2.15.
    EXPECT_LT(p.z, 2.5f - 0.35f + 0.01f) << "never into the wall";
    EXPECT_GT(p.z, 2.5f - 0.35f - 0.1f) << "pressed against it";
    // Expects at least 90% of the 5.66 m that the sideways part alone covers in two seconds, so
    // touching the wall may cost hardly any speed.
    EXPECT_GT(p.x, 0.7071f * 4.0f * 2.0f * 0.9f) << "keeps its speed along the wall";
    EXPECT_TRUE(walker.body->LastCollision() & kCollidedSides);
    EXPECT_TRUE(walker.body->IsGrounded());
}

TEST(Character, StepsOntoALowLedgeButNotOntoAHighOne) {
    Walker low({0, 0, 0});
    low.w.Box("step", {0, 0.1f, 4}, {4, 0.2f, 4});  // 0.2 high, from z = 2
    low.w.Step(5);
    low.input.move = {0, 1};
    low.w.Step(50);
    // Fifty steps cover 4 m on open ground. Getting past 2.5 means the edge at z = 2 did not stop
    // the character, and the height of 0.2 below confirms that it is on top.
    EXPECT_GT(low.Position().z, 2.5f);
    EXPECT_NEAR(low.Position().y, 0.2f, 0.05f);
    EXPECT_TRUE(low.body->IsGrounded());

    Walker high({0, 0, 0});
    high.w.Box("block", {0, 0.25f, 4}, {4, 0.5f, 4});  // 0.5 high
    high.w.Step(5);
    high.input.move = {0, 1};
    high.w.Step(50);
    EXPECT_LT(high.Position().z, 2.0f - 0.3f);
    EXPECT_NEAR(high.Position().y, 0.0f, 0.05f);
}

// A ramp from the floor up to a deck at height 2, rising along +z from z = 0 at `degrees`.
Object* Ramp(PhysicsTestWorld& w, float degrees) {
    // The ramp's height is fixed and its length follows from the angle: at 30° it runs 3.46 m and
    // the slab is 4 m long, at 60° it runs 1.15 m and the slab is 2.31 m.
    const float rise = 2.0f, run = rise / std::tan(glm::radians(degrees));
    const float length = std::sqrt(rise * rise + run * run);
    Object* ramp = w.Box("ramp", {0, 0, 0}, {4, 0.2f, length});
    // Tilt about x so that +z climbs; keep the top face's low edge on the floor.
    const glm::quat tilt = glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
    // The offset from the slab's centre to the middle of its top face once tilted. Subtracting it
    // places the top face, not the centre, so the surface runs from (0, 0, 0) up to (0, 2, run).
    const glm::vec3 topCentre = tilt * glm::vec3(0, 0.1f, 0);
    ramp->GetTransform().SetRotation(tilt);
    ramp->GetTransform().SetPosition(glm::vec3(0, rise * 0.5f, run * 0.5f) - topCentre);
    // Six metres deep and centred 3 m past the ramp's end, so the deck starts where the slope
    // stops, with its top at y = 2.
    w.Box("deck", {0, 1.0f, run + 3}, {4, 2, 6});
    return ramp;
}

TEST(Character, WalksUpAndDownAWalkableSlope) {
    Walker walker({0, 0, -2});
    Ramp(walker.w, 30.0f);
    walker.w.Step(5);
    walker.input.move = {0, 1};
    // Ninety steps allow 7.2 m of walking: 2 m of floor and 4 m of slope, with enough left to be
    // on the deck but not over its far edge.
    walker.w.Step(90);
    EXPECT_NEAR(walker.Position().y, 2.0f, 0.05f) << "up on the deck";
    // Back down, facing the other way: it keeps to the slope rather than flying off it.
    walker.view->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    int airborne = 0;
    float lowest = 10.0f;
    for (int i = 0; i < 150; ++i) {
        walker.w.Step();
        // Counts the steps spent off the ground. A character that walked straight out and dropped
        // in hops would be airborne for much of the descent, well over the three steps allowed
        // below.
        airborne += walker.body->IsGrounded() ? 0 : 1;
        lowest = std::min(lowest, walker.Position().y);
    }
    EXPECT_NEAR(walker.Position().y, 0.0f, 0.05f);
    EXPECT_LT(walker.Position().z, 0.0f);
    EXPECT_LE(airborne, 3) << "grounded all the way down";
    EXPECT_GT(lowest, -0.05f);
}

TEST(Character, CannotClimbASlopeSteeperThanItsLimit) {
    Walker walker({0, 0, -2});
    Ramp(walker.w, 60.0f);
    walker.w.Step(5);
    walker.input.move = {0, 1};
    walker.w.Step(150);
    // The walk lasts 3 s, enough for 12 m, so staying this low is the slope's doing. At 60° the
    // surface reaches 0.5 m in height at z = 0.29.
    EXPECT_LT(walker.Position().y, 0.5f);
    EXPECT_LT(walker.Position().z, 0.8f);
}

TEST(Character, FallsOffALedge) {
    Walker walker({0, 2, 0}, false);
    walker.w.Box("platform", {0, 1, 0}, {4, 2, 4});  // top at 2, edge at z = 2
    walker.w.Box("ground", {0, -0.5f, 5}, {20, 1, 20});
    walker.w.Step(5);
    ASSERT_TRUE(walker.body->IsGrounded());
    walker.input.move = {0, 1};
    // Needed because the character is grounded both at the start and at the end; only a check
    // during the walk can show that it was in the air.
    bool fell = false;
    for (int i = 0; i < 100; ++i) {
        walker.w.Step();
        if (!walker.body->IsGrounded() && walker.Position().y < 1.9f) fell = true;
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(walker.body->IsGrounded());
    EXPECT_NEAR(walker.Position().y, 0.0f, 0.05f);
    // The edge at 2 plus the 0.35 from centre to side: the character has cleared the platform
    // completely.
    EXPECT_GT(walker.Position().z, 2.35f);
}

TEST(Character, ADisabledBrainStopsTheWalkButNotGravity) {
    Walker walker({0, 0, 0});
    walker.w.Step(5);
    walker.input.move = {0, 1};
    walker.w.Step(10);
    walker.brain->SetEnabled(false);
    // Taken straight after disabling, with no step between, so even one more step of walking, 0.08
    // m, would exceed the tolerance below.
    const glm::vec3 stopped = walker.Position();
    walker.w.Step(20);
    EXPECT_NEAR(glm::length(walker.Position() - stopped), 0.0f, 1e-3f);
    EXPECT_EQ(walker.body->Velocity(), glm::vec3(0.0f));
    walker.brain->SetEnabled(true);
    walker.w.Step(10);
    EXPECT_GT(walker.Position().z, stopped.z + 0.5f);

    Walker air({0, 3, 0});
    air.brain->SetEnabled(false);
    air.w.Step(30);
    // Without the brain the body still falls: 0.6 s from a height of 3 comes to more than a metre.
    EXPECT_LT(air.Position().y, 2.0f);
}

TEST(Character, ReadsAnInputComponentAndAConfiguredActionName) {
    Walker walker({0, 0, 0});
    auto* source = walker.player->AddComponent<InputComponent>();
    // The plain input set by Walker is still in place with its stick at zero, so moving at all
    // shows that the component takes precedence.
    walker.brain->inputComponent = source;
    source->move = {1, 0};
    walker.w.Step(25);
    EXPECT_NEAR(walker.Position().x, 2.0f, 0.15f);

    // Clearing the component makes the brain go back to the plain input. The action name changes
    // on both sides, and half a second the other way undoes the 2 m just walked.
    walker.brain->inputComponent = nullptr;
    walker.brain->moveAction = "Walk";
    walker.input.action = "Walk";
    walker.input.move = {-1, 0};
    walker.w.Step(25);
    EXPECT_NEAR(walker.Position().x, 0.0f, 0.2f);
}

TEST(Character, EnteringATriggerVolumeReportsOnBothSides) {
    Walker walker({0, 0, 0});
    Object* finish = walker.w.Box("finish", {0, 1, 4}, {2, 2, 1});
    finish->GetComponent<Collider>()->isTrigger = true;
    finish->SetTag("Finish");
    auto* finishRec = finish->AddComponent<ContactRecorder>();
    auto* playerRec = walker.player->AddComponent<ContactRecorder>();
    walker.w.Step(5);
    walker.input.move = {0, 1};
    // Seventy steps make 5.6 m, right through a volume that spans z = 3.5 to 4.5. The count of one
    // therefore covers entering, staying inside and leaving.
    walker.w.Step(70);
    ASSERT_GT(walker.Position().z, 4.5f) << "a trigger does not block";
    EXPECT_EQ(playerRec->triggers, 1);
    EXPECT_EQ(playerRec->triggerOthers[0]->GetObject().CompareTag("Finish"), true);
    EXPECT_EQ(finishRec->triggers, 1);
    // The other party reported to the volume is the character body itself.
    EXPECT_EQ(finishRec->triggerOthers[0], walker.body);
}

TEST(Character, IsNotPushedByBodiesThatHitIt) {
    Walker walker({0, 0, 0});
    Rigidbody* ball = walker.w.Ball("ball", {-3, 1, 0}, 0.3f, 80.0f);
    walker.w.Step(2);
    ball->SetVelocity({15, 0, 0});
    // The ball arrives after about 0.2 s and would be near x = 6 by the end if nothing stood in
    // its way.
    walker.w.Step(30);
    // Even 80 units of mass at 15 m/s may not shift the character, which moves only by its own
    // walking and falling here.
    EXPECT_NEAR(walker.Position().x, 0.0f, 1e-3f);
    EXPECT_LT(ball->GetTransform().Position().x, -0.3f) << "the ball bounced off it";
}

}  // namespace
