// Collision-begin and trigger-begin: once per new pair, to the right objects, with the record
// the receivers read, and safe against receivers that destroy things.
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace phys_test;

namespace {

// Drives balls and boxes into walls, floors and trigger volumes and checks which contact callbacks
// arrive, how often and with what data. A typical case builds its scene, attaches ContactRecorder
// components as listeners, sets a body moving, runs enough steps of 0.02 s for the contact to
// happen, and then reads the counters. The step counts are therefore tied to the distances and
// speeds beside them: change one and the other has to be worked out again. The last group turns to
// delivery itself, with receivers that destroy objects or throw, and a scene change in the middle.
TEST(Collisions, BeginOnceWhenTheyMeetAndAgainOnlyAfterSeparating) {
    PhysicsTestWorld w;
    Object* wall = w.Box("wall", {2, 0, 0}, {1, 4, 4});
    auto* wallRec = wall->AddComponent<ContactRecorder>();
    Rigidbody* ball = w.Ball("ball", {0, 0, 0});
    auto* ballRec = ball->GetObject().AddComponent<ContactRecorder>();
    w.Step();

    // The wall's near face is at 2 - 0.5 = 1.5 and the ball's front at 0.5, so 1 m at 3 m/s is
    // covered in about 17 steps. The other 23 or so are spent in contact and must add nothing to
    // the count.
    ball->SetVelocity({3, 0, 0});
    w.Step(40);  // meets the wall after ~0.33 s and rests against it
    EXPECT_EQ(ballRec->collisions, 1);
    EXPECT_EQ(wallRec->collisions, 1);

    ball->SetVelocity({-3, 0, 0});
    w.Step(10);  // 0.6 m away
    EXPECT_EQ(ballRec->collisions, 1);
    // Parting raised nothing by itself; it only made the pair new again. The 0.6 m back takes
    // about 10 of the 30 steps.
    ball->SetVelocity({3, 0, 0});
    w.Step(30);
    EXPECT_EQ(ballRec->collisions, 2);
    EXPECT_EQ(wallRec->collisions, 2);
}

// Both sides get a record of the same hit, each written from its own point of view: the other
// side's objects, with the signs of the normal and the relative velocity flipped.
TEST(Collisions, TheRecordNamesTheOtherSideWithPostStepVelocities) {
    PhysicsTestWorld w;
    Object* wall = w.Box("wall", {2, 0, 0}, {1, 4, 4});
    auto* wallRec = wall->AddComponent<ContactRecorder>();
    Rigidbody* ball = w.Ball("ball", {0, 0, 0});
    auto* ballRec = ball->GetObject().AddComponent<ContactRecorder>();
    // Without a watched body the recorder stores no velocities, and the size check further down
    // would fail.
    ballRec->watch = ball;
    ballRec->SetEnabled(false);  // disabled components still hear contacts
    w.Step();
    ball->SetVelocity({10, 0, 0});
    w.Step(20);

    ASSERT_EQ(ballRec->collisions, 1);
    const Collision& seenByBall = ballRec->records[0];
    EXPECT_EQ(seenByBall.collider.Get(), wall->GetComponent<Collider>());
    EXPECT_EQ(seenByBall.gameObject.Get(), wall);
    EXPECT_EQ(seenByBall.transform(), &wall->GetTransform());
    EXPECT_FALSE(seenByBall.rigidbody);
    // Other side minus own side: 0 - 10 = -10 here, and 10 - 0 = 10 in the wall's record below.
    EXPECT_NEAR(seenByBall.relativeVelocity.x, -10.0f, 0.5f) << "the wall's velocity minus the ball's, before the step";
    ASSERT_FALSE(ballRec->points[0].empty());
    EXPECT_NEAR(ballRec->points[0][0].normal.x, -1.0f, 1e-3f) << "from the wall towards the ball";
    // The wall's near face: centre 2 minus half its width of 1.
    EXPECT_NEAR(ballRec->points[0][0].point.x, 1.5f, 0.05f);
    EXPECT_LT(seenByBall.impulse.x, 0.0f) << "the wall pushed the ball back";
    // Velocities read inside the callback come after the solver: the wall has stopped the ball.
    ASSERT_EQ(ballRec->bodyVelocityInCallback.size(), 1u);
    EXPECT_LT(std::fabs(ballRec->bodyVelocityInCallback[0].x), 1.0f);

    ASSERT_EQ(wallRec->collisions, 1);
    const Collision& seenByWall = wallRec->records[0];
    EXPECT_EQ(seenByWall.rigidbody.Get(), ball);
    EXPECT_EQ(seenByWall.gameObject.Get(), &ball->GetObject());
    EXPECT_NEAR(seenByWall.relativeVelocity.x, 10.0f, 0.5f);
    EXPECT_NEAR(wallRec->points[0][0].normal.x, 1.0f, 1e-3f);
}

// The body sits on the root and its only collider on a child. The hit goes to the root's
// components, not to the child's, while the wall's record still names the child's collider.
TEST(Collisions, AChildColliderReportsToTheBodysObject) {
    PhysicsTestWorld w;
    Object* wall = w.Box("wall", {3, 0, 0}, {1, 4, 4});
    auto* wallRec = wall->AddComponent<ContactRecorder>();
    Object* root = w.CreateObject("enemy");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* rootRec = root->AddComponent<ContactRecorder>();
    Object* hand = w.Sphere("hand", {1, 0, 0}, 0.25f);
    hand->GetTransform().SetParent(&root->GetTransform());
    auto* handRec = hand->AddComponent<ContactRecorder>();
    w.Step();
    // The hand's front is at 1.25 and the wall's face at 2.5, so at 4 m/s they meet after about 16
    // of the 40 steps.
    rb->SetVelocity({4, 0, 0});
    w.Step(40);

    EXPECT_EQ(rootRec->collisions, 1);
    EXPECT_EQ(handRec->collisions, 0);
    ASSERT_EQ(wallRec->collisions, 1);
    EXPECT_EQ(wallRec->records[0].gameObject.Get(), root);
    EXPECT_EQ(wallRec->records[0].collider.Get(), hand->GetComponent<Collider>());
    EXPECT_EQ(wallRec->records[0].rigidbody.Get(), rb);
}

TEST(Collisions, TheCompoundChildThatTouchedIsTheOneNamed) {
    PhysicsTestWorld w;
    auto* floorRec = w.Box("floor", {0, -1, 0}, {20, 1, 20})->AddComponent<ContactRecorder>();
    Object* root = w.Box("torso", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
    root->AddComponent<Rigidbody>();
    // The foot's underside starts at 0.75 and the torso's at 1.75, above a floor whose top is at
    // -0.5, so the foot must land first. This relies on SetParent keeping the world position; read
    // as a local one, the foot would sit above the torso.
    Object* foot = w.Box("foot", {3, 1, 0}, {0.5f, 0.5f, 0.5f});
    foot->GetTransform().SetParent(&root->GetTransform());
    w.Step(40);
    // Only the first record matters, so later touches as the body settles are allowed.
    ASSERT_GE(floorRec->collisions, 1);
    EXPECT_EQ(floorRec->records[0].collider.Get(), foot->GetComponent<Collider>());
}

TEST(Collisions, AColliderThatLeavesWhileTouchingBeginsAgainOnItsReturnAndNoOtherPairDoes) {
    // The floor leaves under a resting ball and comes back, after a step or two or before the
    // next one.
    for (const int stepsAway : {2, 0}) {
        SCOPED_TRACE(stepsAway);
        PhysicsTestWorld w;
        // The floor's top is at -0.5, exactly the underside of a ball of radius 0.5 at the origin,
        // so contact begins within the first steps. The second floor and ball stand 10 m away
        // along z as a control: their unbroken contact must not be reported again when the first
        // pair is.
        Object* floor = w.Box("floor", {0, -1, 0}, {4, 1, 4});
        w.Box("other floor", {0, -1, 10}, {4, 1, 4});
        Rigidbody* ball = w.Ball("ball", {0, 0, 0});
        ball->useGravity = true;
        auto* ballRec = ball->GetObject().AddComponent<ContactRecorder>();
        Rigidbody* other = w.Ball("other ball", {0, 0, 10});
        other->useGravity = true;
        auto* otherRec = other->GetObject().AddComponent<ContactRecorder>();
        w.Step(3);
        ASSERT_EQ(ballRec->collisions, 1);
        ASSERT_EQ(otherRec->collisions, 1);

        floor->SetActive(false);
        // Two steps let the ball sink only about a centimetre, so the floor comes back still
        // touching it. With 0 the floor leaves and returns between two steps, and no step ever
        // sees it gone.
        w.Step(stepsAway);
        floor->SetActive(true);
        w.Step();
        EXPECT_EQ(ballRec->collisions, 2);
        // The renewed contact counts once; resting on the floor for three more steps adds nothing.
        w.Step(3);
        EXPECT_EQ(ballRec->collisions, 2);
        EXPECT_EQ(otherRec->collisions, 1) << "still touching: nothing begins";
    }
}

// Both pairs overlap by half a metre from the start, so silence cannot come from a lack of
// contact. One pair has no bodies at all, the other has two kinematic ones.
TEST(Collisions, TwoKinematicBodiesOrAStaticPairNeverBegin) {
    PhysicsTestWorld w;
    auto* a = w.Box("a", {0, 0, 0}, {1, 1, 1})->AddComponent<ContactRecorder>();
    Object* b = w.Box("b", {0.5f, 0, 0}, {1, 1, 1});
    auto* bRec = b->AddComponent<ContactRecorder>();
    Object* k1 = w.Box("k1", {5, 0, 0}, {1, 1, 1});
    k1->AddComponent<Rigidbody>()->isKinematic = true;
    auto* k1Rec = k1->AddComponent<ContactRecorder>();
    Object* k2 = w.Box("k2", {5.5f, 0, 0}, {1, 1, 1});
    k2->AddComponent<Rigidbody>()->isKinematic = true;
    w.Step(5);
    EXPECT_EQ(a->collisions + bRec->collisions + k1Rec->collisions, 0);
}

TEST(Collisions, IgnoredLayerPairsPassThroughEachOther) {
    PhysicsSettings s;
    s.layerNames[8] = "Bullet";
    // The rule covers layer 8 against itself only, which is why moving one ball to layer 0 is
    // enough to bring collisions back.
    s.SetLayersCollide(8, 8, false);
    PhysicsTestWorld w(s);
    Rigidbody* a = w.Ball("a", {0, 0, 0});
    a->GetObject().SetLayer(8);
    Rigidbody* b = w.Ball("b", {3, 0, 0});
    b->GetObject().SetLayer(8);
    auto* rec = a->GetObject().AddComponent<ContactRecorder>();
    w.Step();
    a->SetVelocity({5, 0, 0});
    w.Step(50);
    EXPECT_EQ(rec->collisions, 0);
    // 50 steps at 5 m/s are 5 m, which takes the ball through the one at 3. That one must not have
    // been pushed either.
    EXPECT_GT(a->GetTransform().Position().x, 4.0f);
    EXPECT_NEAR(b->GetTransform().Position().x, 3.0f, 1e-4f);
    // Moving one of them to another layer makes them collide from the next step.
    b->GetObject().SetLayer(0);
    // Coming back from about x = 5, the balls touch when their centres are 1 m apart, near x = 4,
    // after about 10 steps.
    a->SetVelocity({-5, 0, 0});
    w.Step(50);
    EXPECT_EQ(rec->collisions, 1);
}

TEST(Triggers, EnteringAVolumeBeginsOncePerEntryOnBothSides) {
    PhysicsTestWorld w;
    Object* volume = w.Box("finish", {3, 0, 0}, {1, 4, 4});
    volume->GetComponent<Collider>()->isTrigger = true;
    auto* volumeRec = volume->AddComponent<ContactRecorder>();
    Rigidbody* ball = w.Ball("ball", {0, 0, 0}, 0.25f);
    auto* ballRec = ball->GetObject().AddComponent<ContactRecorder>();
    w.Step();
    ball->SetVelocity({5, 0, 0});
    // The volume spans 2.5 to 3.5 and the ball's radius is 0.25, so they overlap from x = 2.25 to
    // 3.75. That is about 15 steps inside for a single begin.
    w.Step(50);  // through and out the other side
    ASSERT_GT(ball->GetTransform().Position().x, 4.0f) << "triggers do not block";
    EXPECT_EQ(volumeRec->triggers, 1);
    EXPECT_EQ(ballRec->triggers, 1);
    EXPECT_EQ(volumeRec->triggerOthers[0], ball->GetObject().GetComponent<Collider>());
    EXPECT_EQ(ballRec->triggerOthers[0], volume->GetComponent<Collider>());
    EXPECT_EQ(volumeRec->collisions + ballRec->collisions, 0) << "triggers never raise collision-begin";
    // The ball has left the volume completely, so the way back is a second entry.
    ball->SetVelocity({-5, 0, 0});
    w.Step(50);
    EXPECT_EQ(volumeRec->triggers, 2);
}

TEST(Triggers, AKinematicBodyEntersAndAStaticColliderDoesNot) {
    PhysicsTestWorld w;
    Object* volume = w.Box("zone", {0, 0, 0}, {2, 2, 2});
    volume->GetComponent<Collider>()->isTrigger = true;
    auto* rec = volume->AddComponent<ContactRecorder>();
    w.Box("crate", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});  // static, inside: no body, no entry
    Object* mover = w.Box("door", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* kb = mover->AddComponent<Rigidbody>();
    kb->isKinematic = true;
    w.Step(3);
    EXPECT_EQ(rec->triggers, 0);
    // The door is placed inside through its transform, with no velocity. The following steps have
    // to notice the new overlap and report it once.
    mover->GetTransform().SetPosition({0.2f, 0, 0});
    w.Step(2);
    EXPECT_EQ(rec->triggers, 1);
}

// Unlike a collision, which passes over the child, a trigger is heard by the child that holds the
// collider and also by the body's object. The wall is handed the child's collider.
TEST(Triggers, ATriggerOnABodysChildReachesTheChildAndTheBodysObject) {
    PhysicsTestWorld w;
    auto* wallRec = w.Box("wall", {3, 0, 0}, {1, 4, 4})->AddComponent<ContactRecorder>();
    Object* root = w.CreateObject("player");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* rootRec = root->AddComponent<ContactRecorder>();
    Object* sensor = w.Sphere("sensor", {0, 0, 0}, 1.0f);
    sensor->GetComponent<Collider>()->isTrigger = true;
    sensor->GetTransform().SetParent(&root->GetTransform());
    auto* sensorRec = sensor->AddComponent<ContactRecorder>();
    w.Step();
    rb->SetVelocity({2, 0, 0});
    // The sensor's edge is at 1 and the wall's face at 2.5: 1.5 m at 2 m/s takes about 38 of these
    // 40 steps, so there is little room to shorten the run.
    w.Step(40);
    EXPECT_EQ(sensorRec->triggers, 1);
    EXPECT_EQ(rootRec->triggers, 1);
    EXPECT_EQ(wallRec->triggers, 1);
    EXPECT_EQ(wallRec->triggerOthers[0], sensor->GetComponent<Collider>());
}

// Destroys the other side the moment it hears of it.
struct Destroyer : Component {
    int calls = 0;
    void OnCollisionBegin(const Collision& c) override {
        // Counted before the object is looked up, so a call that arrives with a dead reference
        // would show as well.
        ++calls;
        // The object is destroyed at once, while the contact is still being delivered, so anything
        // told after this receiver meets a dead object.
        if (Object* o = c.gameObject.Get()) GetWorld().DestroyImmediate(o);
    }
};

TEST(Delivery, AReceiverThatDestroysTheOtherSideDoesNotBreakTheRest) {
    PhysicsTestWorld w;
    Object* wall = w.Box("wall", {1.5f, 0, 0}, {1, 4, 4});
    // Has to be added before the recorder: the case needs the destroyer to hear first, so that the
    // recorder's turn comes when the ball is already gone.
    auto* killer = wall->AddComponent<Destroyer>();
    auto* after = wall->AddComponent<ContactRecorder>();
    Rigidbody* ball = w.Ball("ball", {0, 0, 0});
    auto* ballRec = ball->GetObject().AddComponent<ContactRecorder>();
    // The raw pointers to the ball and its recorder dangle once the callback has run. This
    // reference can still be asked whether the object exists.
    Ref<Object> ballRef(&ball->GetObject());
    (void)ballRec;
    w.Step();
    ball->SetVelocity({5, 0, 0});
    w.Step(20);
    EXPECT_EQ(killer->calls, 1);
    EXPECT_FALSE(ballRef) << "destroyed inside the callback";
    EXPECT_EQ(after->collisions, 0) << "later receivers are not handed a destroyed collider";
    // Keeps stepping after the ball is gone, so a pair left over from it would be met here.
    w.Step(5);
}

// Fails in every contact callback it gets.
struct Breaking : Component {
    void OnCollisionBegin(const Collision&) override { throw std::runtime_error("collision handler broke"); }
    void OnTriggerBegin(Collider&) override { throw std::runtime_error("trigger handler broke"); }
};

TEST(Delivery, AFailingReceiverIsLoggedOnceAndTheNextReceiverStillHears) {
    for (const bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "collision");
        // Declared before the world, so it is in place while the world is built and outlives it.
        test::ExpectHookFailures failures;
        PhysicsTestWorld w;
        Object* wall = w.Box("wall", {1.5f, 0, 0}, {1, 4, 4});
        wall->GetComponent<Collider>()->isTrigger = trigger;
        wall->AddComponent<Breaking>();
        // Added after the throwing component, so its count shows that the exception did not end
        // the delivery.
        auto* after = wall->AddComponent<ContactRecorder>();
        Rigidbody* ball = w.Ball("ball", {0, 0, 0});
        w.Step();
        ball->SetVelocity({5, 0, 0});
        // The ball touches after about 5 steps. As a trigger the wall lets it go on to x = 2,
        // where it still overlaps the wall, so there is one begin in both modes.
        w.Step(20);
        EXPECT_EQ(trigger ? after->triggers : after->collisions, 1);
        ASSERT_EQ(failures.Count(), 1u);
        EXPECT_EQ(failures.Failures()[0].objectPath, "wall");
        EXPECT_EQ(failures.Failures()[0].hook, trigger ? "OnTriggerBegin" : "OnCollisionBegin");
    }
}

TEST(Delivery, ASceneChangeForgetsTheOldContacts) {
    PhysicsTestWorld w;
    w.Scenes().SetBuildList({"a", "b"});
    // Both scenes come from the same builder, so the new crate and floor stand exactly where the
    // old ones did and a remembered pair could hide the new landing.
    auto build = [](World& world) {
        Object* floor = world.CreateObject("floor");
        floor->GetTransform().SetPosition({0, -1, 0});
        floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
        Object* crate = world.CreateObject("crate");
        // The crate's underside is at -0.05 and the floor's top at -0.5. The 0.45 m drop takes
        // about 15 of the 30 steps.
        crate->GetTransform().SetPosition({0, 0.2f, 0});
        crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<ContactRecorder>();
    };
    w.Scenes().Register("a", build);
    w.Scenes().Register("b", build);
    ASSERT_TRUE(w.Scenes().LoadSceneNow("a"));
    w.Step(30);
    EXPECT_EQ(w.FindObjectOfType<ContactRecorder>()->collisions, 1);
    ASSERT_TRUE(w.Scenes().LoadSceneNow("b"));
    // Only the new crate counts: the floor has no Rigidbody, and the old crate's body must have
    // gone with its scene.
    EXPECT_EQ(w.physics.BodyCount(), 1u);
    w.Step(30);
    EXPECT_EQ(w.FindObjectOfType<ContactRecorder>()->collisions, 1) << "a fresh crate lands once";
}

}  // namespace
