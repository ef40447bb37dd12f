// The brain on the shipped enemy kinds: state switches, sighting, death as a ragdoll, the dance.
#include "engine/anim/Animator.h"
#include "engine/core/AllocationCounter.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/ai/AIActionContainer.h"
#include "game/ai/AgressiveState.h"
#include "game/ai/AnimationAction.h"
#include "game/ai/DanceState.h"
#include "game/ai/EntityMovement.h"
#include "game/ai/MeleeAttackAIAction.h"
#include "game/ai/PatrolState.h"
#include "game/combat/Damager.h"
#include "tests/game/ai/Arena.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using game::ai::EntityBrain;

namespace aitest {
namespace {

// A state that writes each call it gets into a shared journal, so that the order across several
// states can be compared as one list. The journal must be set before the brain enters the state.
struct Journaled : game::ai::AIState {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    game::ai::MovementInfo info;
    const game::ai::MovementInfo& MovementInfo() const override { return info; }
    void Enter() override { journal->push_back(label + ":enter"); }
    void UpdateState(float) override { journal->push_back(label + ":update"); }
    void Exit() override { journal->push_back(label + ":exit"); }
};

template <class S>
S* StateOf(EntityBrain* b) {
    // Gives null both when there is no current state and when it is of another type, so a test can
    // use it for either answer.
    return dynamic_cast<S*>(b->CurrentState());
}

// Sends one blow of 100 damage through Damager, the same way the tests hurt the player. As an
// impulse, the force is the momentum handed over, whatever the mass.
void Kill(EntityBrain* b, const glm::vec3& direction, float force) {
    game::combat::DamageInfo d;
    d.Damage = 100;
    d.Direction = direction;
    d.Force = force;
    d.ForceMode = engine::physics::ForceMode::Impulse;
    float released = 0;
    game::combat::Damager::Damage(d, *b->entity, released);
}

// Bullet's own heap goes past operator new; counted here to see the physics library too.
std::atomic<std::uint64_t> g_bulletAllocations{0};
// Only the count matters and no other data is ordered by it, so relaxed order is enough.
void* CountedBulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
// Has to match the malloc above. Bullet's default hooks also use malloc and free, so a block may
// be allocated before a swap of hooks and released after it.
void BulletFree(void* p) { std::free(p); }

using BrainTest = Arena;

}  // namespace

TEST_F(BrainTest, SwitchingStatesExitsTheOldOneBeforeEnteringTheNewOneAndTheSameStateDoesNothing) {
    std::vector<std::string> journal;
    engine::Object* o = world.CreateObject("Enemy");
    auto* brain = o->AddComponent<EntityBrain>();
    auto make = [&](const char* label) {
        auto* s = o->AddComponent<Journaled>();
        s->journal = &journal;
        s->label = label;
        return s;
    };
    auto* a = make("a");
    auto* b = make("b");
    brain->SetState(a);
    brain->SetState(a);
    brain->SetState(b);
    brain->SetState(nullptr);
    // The second SetState(a) leaves no trace, and the null state exits b without entering
    // anything. The world is not stepped, so no update entries come between.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "a:exit", "b:enter", "b:exit"}));
}

TEST_F(BrainTest, AnEnemyWithoutAPlayerDancesOnAKinematicBodyAndNeverChangesState) {
    EntityBrain* grunt = Spawn("grunt", {0, 0, 0});
    Steps(60);
    EXPECT_NE(StateOf<game::ai::DanceState>(grunt), nullptr);
    EXPECT_TRUE(grunt->rigidbody->isKinematic);
    EXPECT_TRUE(grunt->animator->IsInState(0, "Dance"));
    Kill(grunt, {0, 0, 1}, 10);  // not even its own death was subscribed to
    EXPECT_TRUE(grunt->animator->Enabled());
    EXPECT_NE(StateOf<game::ai::DanceState>(grunt), nullptr);
}

TEST_F(BrainTest, ASightingDuringPatrolTurnsAggressiveInTheSameStepAndTheChaseRunsFromTheNext) {
    AddPlayer({0, 0, 0});
    EntityBrain* grunt = Spawn("grunt", {0, 0, 8}, 180);  // facing the player
    auto* patrol = grunt->patrollingState.Get();
    auto* chase = dynamic_cast<game::ai::AgressiveState*>(grunt->aggressiveState.Get());
    Steps(1);  // set-up, then the first physics step
    int steps = 1;
    // The limit of 100 steps turns a missed sighting into a failed check instead of an endless
    // loop.
    while (grunt->CurrentState() == patrol && steps < 100) {
        Steps(1);
        ++steps;
    }
    // 25 steps of 0.02 s are 0.5 s, and the step that did the set-up counts as the first.
    EXPECT_EQ(steps, 25) << "the detector looks every half second of physics steps";
    EXPECT_TRUE(grunt->IsDetected());
    ASSERT_EQ(grunt->CurrentState(), chase);
    EXPECT_EQ(grunt->movement->Path().Corners().size(), 0u) << "the chase has not moved yet";
    Steps(1);
    // Must stop the test on failure, because back() on an empty list of corners is undefined.
    ASSERT_GE(grunt->movement->Path().Corners().size(), 2u);
    EXPECT_NEAR(grunt->movement->Path().Corners().back().z, 0.0f, 0.5f) << "heading for the player";
}

TEST_F(BrainTest, DeathTurnsTheFigureIntoARagdollAndTheKillingHitPushesEveryBone) {
    AddPlayer({0, 0, -10});
    EntityBrain* grunt = Spawn("grunt", {0, 3, 0});  // in the air: only the push and gravity act
    Steps(1);
    Kill(grunt, {0, 0, 1}, 10);
    // No step lies between the blow and these checks: the animator, the main body and its collider
    // are switched within the call to Kill.
    EXPECT_FALSE(grunt->animator->Enabled());
    EXPECT_TRUE(grunt->rigidbody->isKinematic);
    EXPECT_FALSE(grunt->collider->Enabled());
    ASSERT_EQ(grunt->ragdollElements.size(), 10u);
    for (const auto& bone : grunt->ragdollElements) {
        EXPECT_TRUE(bone.collider->Enabled());
        EXPECT_FALSE(bone.rigidbody->isKinematic);
    }
    Steps(1);
    // The same (0, 0, 10) impulse on every bone; the joints only pass it between them.
    float momentum = 0;
    for (const auto& bone : grunt->ragdollElements) momentum += bone.rigidbody->mass * bone.rigidbody->Velocity().z;
    // Ten bones with an impulse of 10 each make 100. Joint forces act equally on both bones and
    // cancel in the sum, and gravity has no part along z, so only the total is exact enough to
    // test.
    EXPECT_NEAR(momentum, 10.0f * 10, 1.0f);

    // Dead: no state runs any more, but the animation still hears of the movement every frame.
    auto* patrol = dynamic_cast<game::ai::PatrolState*>(grunt->patrollingState.Get());
    const int index = patrol->CurrentIndex;
    // The planar length of (3, 0, 4) is 5, the value expected in PlanarSpeed. It can stay in place
    // for the 30 steps because no state is left to move the enemy and overwrite it.
    grunt->movement->LastVelocity = {3, 0, 4};
    Steps(30);
    EXPECT_EQ(patrol->CurrentIndex, index);
    EXPECT_FLOAT_EQ(grunt->animator->GetFloat("PlanarSpeed"), 5.0f);
    // The fallen figure lies on the floor.
    Steps(150);
    for (const auto& bone : grunt->ragdollElements) EXPECT_LT(bone.rigidbody->Position().y, 0.8f) << bone.rigidbody->GetObject().Name();
    EXPECT_LT(grunt->ragdollElements[0].rigidbody->Position().y, 0.4f) << "the torso";
}

// The ragdoll is made with the enemy: its bones only switch on at the death, so once a level has
// seen a few deaths the next goes nowhere near the engine's heap, and Bullet's arrays (its pair
// table and its island lists too) have room made ahead.
TEST_F(BrainTest, ADeathOnAWarmLevelAllocatesNothingAndTheFigureFallsLikeTheOthers) {
    AddPlayer({0, 0, -10});
    std::vector<EntityBrain*> grunts;
    // Places them at x = -6, -2, 2 and 6, so that each figure has 4 units of floor for its fall.
    for (int i = 0; i < 4; ++i) grunts.push_back(Spawn("grunt", {-6.0f + 4.0f * static_cast<float>(i), 0, 0}));
    Steps(5);
    // Goes in before the three warm-up deaths, so the baseline further down already includes what
    // they allocated and only the growth after it counts.
    btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletFree);
    for (int i = 0; i < 3; ++i) {
        Kill(grunts[static_cast<std::size_t>(i)], {0, 0, 1}, 10);
        Steps(60);
    }
    const std::uint64_t bulletStart = g_bulletAllocations.load();
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    Kill(grunts.back(), {0, 0, 1}, 10);
    Steps(100);
    // Both differences are taken before the first check, since the test framework may allocate for
    // its own messages.
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    const std::uint64_t bulletAllocations = g_bulletAllocations.load() - bulletStart;
    // Null restores Bullet's default hooks. This has to come before the ASSERT, which leaves the
    // test at once on failure and would otherwise keep the counting hooks for later tests.
    btAlignedAllocSetCustom(nullptr, nullptr);
    // Without an installed counter the reading would stay at zero and the check below would pass
    // without having measured anything.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(bulletAllocations, 0u);
    for (EntityBrain* b : grunts) {
        EXPECT_FALSE(b->animator->Enabled());
        EXPECT_LT(b->ragdollElements[0].rigidbody->Position().y, 0.4f) << "the torso lies";
        EXPECT_GT(b->ragdollElements[0].rigidbody->Position().z, 0.1f) << "pushed the way of the blow";
    }
}

// A lying figure costs the simulation nothing once it has settled: every kind is asleep a few
// seconds after its fall, stays so while nothing touches it, and a ball thrown at it wakes it.
TEST_F(BrainTest, AFallenFigureSleepsSoonAfterItLandsAndWakesWhenHit) {
    AddPlayer({0, 0, -20});
    const char* kinds[] = {"grunt", "gunner", "brute", "sprinter"};
    std::vector<EntityBrain*> figures;
    for (int i = 0; i < 4; ++i) figures.push_back(Spawn(kinds[i], {-9.0f + 6.0f * static_cast<float>(i), 0, 0}));
    Steps(2);
    // The gunner and the sprinter, at odd indices, get 40 and the other two 5, so settling is
    // tested after both a hard and a soft blow.
    for (std::size_t i = 0; i < figures.size(); ++i) Kill(figures[i], {0.3f, 0, 1}, i % 2 ? 40.0f : 5.0f);
    // One waking bone is enough to make the whole figure count as awake.
    auto asleep = [](const EntityBrain* b) {
        for (const auto& bone : b->ragdollElements)
            if (!bone.rigidbody->IsSleeping()) return false;
        return true;
    };
    Steps(250);  // 5 s
    for (std::size_t i = 0; i < figures.size(); ++i) EXPECT_TRUE(asleep(figures[i])) << kinds[i];
    const glm::vec3 lying = figures[0]->ragdollElements[0].rigidbody->Position();
    Steps(100);
    for (std::size_t i = 0; i < figures.size(); ++i) EXPECT_TRUE(asleep(figures[i])) << kinds[i] << " woke by itself";

    // Dropped from 1.5 above the torso. Under ordinary gravity that fall takes little more than
    // half a second, so the 0.8 s of steps cover the hit. The next figure lies about 6 units away.
    engine::Object* ball = world.CreateObject("Ball");
    ball->GetTransform().SetPosition(lying + glm::vec3(0, 1.5f, 0));
    ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.2f;
    ball->AddComponent<engine::physics::Rigidbody>()->mass = 5.0f;
    Steps(40);
    EXPECT_FALSE(asleep(figures[0])) << "hit, the figure moves again";
    EXPECT_TRUE(asleep(figures[1])) << "the others are not disturbed";
}

TEST_F(BrainTest, ThePlayersDeathMakesEnemiesDanceAndResurrectionSendsOnlyAlertedOnesBackToTheChase) {
    AddPlayer({0, 0, 0});
    EntityBrain* alerted = Spawn("grunt", {0, 0, 6}, 180);
    // At yaw 90 it faces +x, away from the player at the origin, and so stays unaware.
    EntityBrain* unaware = Spawn("grunt", {8, 0, 15}, 90);
    // 30 steps take in the detector's look at step 25.
    Steps(30);
    ASSERT_TRUE(alerted->IsDetected());
    ASSERT_FALSE(unaware->IsDetected());
    float released = 0;
    game::combat::DamageInfo d;
    d.Damage = 100;
    game::combat::Damager::Damage(d, *player, released);
    // Checked without a step: the player's death reaches the brains within the Damage call. The
    // animator needs the step below before it shows the dance.
    for (EntityBrain* b : {alerted, unaware}) EXPECT_NE(StateOf<game::ai::DanceState>(b), nullptr);
    Steps(1);
    EXPECT_TRUE(alerted->animator->IsInState(0, "Dance"));
    player->Resurrect();
    // Resurrect likewise takes effect at once, and what the brain detected earlier decides between
    // chase and patrol.
    EXPECT_EQ(alerted->CurrentState(), alerted->aggressiveState.Get());
    EXPECT_EQ(unaware->CurrentState(), unaware->patrollingState.Get());
    Steps(1);
    EXPECT_TRUE(unaware->animator->IsInState(0, "Idle"));
}

TEST_F(BrainTest, ARoarOnLayerZeroCutShortByTheDanceEndsSoTheBruteFightsOnAfterTheResurrection) {
    AddPlayer({0, 0, 0});
    EntityBrain* brute = Spawn("brute", {0, 0, 1.8f}, 180);
    auto* roar = brute->GetObject().GetComponent<game::ai::AnimationAction>();
    auto* slam = brute->GetObject().GetComponent<game::ai::MeleeAttackAIAction>();
    ASSERT_TRUE(roar && slam);
    // Waits up to 2 s, since the brute has to notice the player before its roar can start.
    for (int i = 0; i < 100 && !roar->IsWorking(); ++i) Steps(1);
    ASSERT_TRUE(roar->IsWorking());
    Steps(2);
    ASSERT_TRUE(brute->animator->IsInState(0, "Roar"));
    float released = 0;
    game::combat::DamageInfo d;
    d.Damage = 100;
    game::combat::Damager::Damage(d, *player, released);
    Steps(3);
    EXPECT_TRUE(brute->animator->IsInState(0, "Dance"));
    // The dance replaces the roar's clip on layer 0 before its end event. If the action still
    // counted as working, the group holding it would never finish and the brute could not strike
    // again.
    EXPECT_FALSE(roar->IsWorking()) << "its end event will never come";
    Steps(60);  // the slam on layer 1 ends by itself
    player->Resurrect();
    bool struckAgain = false;
    for (int i = 0; i < 200 && !struckAgain; ++i) {
        Steps(1);
        // Looked at after each step, because a slam could begin and end within a longer run and be
        // missed.
        struckAgain = slam->IsWorking();
    }
    EXPECT_TRUE(struckAgain);
}

}  // namespace aitest

namespace aitest {

TEST(EnemyContent, AnEnemyWhosePartsAreNotAllSetIsRefusedWhereItIsWritten) {
    engine::data::TypeRegistry types;
    engine::RegisterEngineTypes(types);
    game::RegisterGameTypes(types);
    auto files = std::make_shared<engine::data::MemoryFileSource>();
    // Each component lacks something different: one field is null, others are absent, and one is
    // missing inside a list element. A single load has to report them all, so the loader may not
    // stop at the first.
    files->Set("templates/e.json", R"({"name": "E", "components": [
        {"$type": "EntityBrain", "movement": null},
        {"$type": "PatrolState", "Points": [{"Delay": 1}]},
        {"$type": "BulletAttackAIAction"}]})");
    engine::data::Assets assets(files, types);
    try {
        assets.LoadTemplate("templates/e.json");
        // Reached only when the load returns normally, which fails the test.
        FAIL() << "loaded";
    } catch (const engine::data::ContentError& e) {
        const std::string text = e.what();
        for (const char* part : {"EntityBrain needs 'entity' set", "/components/0/movement: EntityBrain needs 'movement' set",
                                 "PatrolState needs 'Brain' set", "PatrolPoint needs 'Transform' set",
                                 "BulletAttackAIAction needs 'bulletTemplate' set"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

}  // namespace aitest
