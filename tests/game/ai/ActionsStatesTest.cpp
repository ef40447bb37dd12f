// Actions (cooldowns, sight, bursts, spread, groups) and states (patrol routes, priorities).
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIActionContainer.h"
#include "game/ai/AgressiveState.h"
#include "game/ai/AnimationAction.h"
#include "game/ai/BulletAttackAIAction.h"
#include "game/ai/EntityMovement.h"
#include "game/ai/MeleeAttackAIAction.h"
#include "game/ai/PatrolState.h"
#include "tests/game/ai/Arena.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <set>
#include <vector>

using game::ai::EntityBrain;

namespace aitest {
namespace {

class ActionsTest : public Arena {
protected:
    // A brain on a body with movement, in patrol state `patrol` (nullptr: none).
    EntityBrain* Enemy(const glm::vec3& at, game::ai::AIState* patrol = nullptr) {
        // Builds a mesh only if there is none yet, so the floor must already exist, and a wall
        // added after the first enemy does not cause a rebuild here.
        BuildNavigation();
        engine::Object* o = world.CreateObject("Enemy");
        o->SetLayer(9);
        o->GetTransform().SetPosition(at);
        auto* capsule = o->AddComponent<engine::physics::CapsuleCollider>();
        // A centre at 0.9 with a height of 1.8 puts the bottom of the capsule at the object's
        // origin, so `at` is where the feet stand.
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        auto* body = o->AddComponent<engine::physics::Rigidbody>();
        body->mass = 70;
        // Keeps collisions from tipping the upright capsule over.
        body->constraints = engine::physics::kFreezeRotation;
        auto* entity = o->AddComponent<game::combat::Entity>();
        entity->health = entity->maxHeath = 3;
        auto* movement = o->AddComponent<game::ai::EntityMovement>();
        auto* brain = o->AddComponent<EntityBrain>();
        // The links that a template would fill in are set by hand, before the first step runs.
        // Movement and brain point at each other, so both sides have to be set.
        brain->entity = entity;
        brain->transform = o;
        brain->rigidbody = body;
        brain->movement = movement;
        movement->EntityBrain = brain;
        brain->patrollingState = patrol;
        return brain;
    }
    template <class A>
    A* Action(EntityBrain* brain) {
        // The action joins no state's list here. A test either calls Run itself or puts the action
        // into a state's Actions.
        auto* a = brain->GetObject().AddComponent<A>();
        a->Brain = brain;
        return a;
    }
    // Distinct bullets of the pool out of it now.
    static int Out(const game::core::Pool<game::player::Bullet>& pool) {
        int n = 0;
        // Empty slots are skipped, and each bullet that is out adds one. Tests compare two
        // readings, since bullets from earlier shots may still be flying.
        for (const auto& b : pool.GetElements()) n += b && !b->IsInPool;
        return n;
    }
};

}  // namespace

TEST_F(ActionsTest, TheCooldownRunsInScaledTimeInEveryStateAndStandsStillWhileTheGameIsFrozen) {
    EntityBrain* brain = Enemy({0, 0, 0});
    auto* a = Action<game::ai::AnimationAction>(brain);
    a->Rate = 1;
    Steps(1);
    EXPECT_TRUE(a->CanRun());
    a->Run();
    EXPECT_TRUE(a->IsWorking());
    a->Finish();
    EXPECT_FALSE(a->IsWorking());
    EXPECT_FALSE(a->CanRun());
    // 48 steps of 0.02 s are 0.96 s, just short of the Rate of 1.
    Steps(48);
    EXPECT_FALSE(a->CanRun());
    // 100 steps would be 2 s at normal scale, far more than the 0.04 s still to wait, so an action
    // that is ready here must have counted unscaled time.
    engine::Time::SetScale(0);
    Steps(100);
    EXPECT_FALSE(a->CanRun()) << "frozen";
    engine::Time::SetScale(1);
    // 0.96 s before the freeze and 0.08 s after it make 1.04 s, past the one second.
    Steps(4);
    EXPECT_TRUE(a->CanRun()) << "one second of game time later";
}

TEST_F(ActionsTest, ABlowMayStartOnlyWithAClearLineOfSightWithinItsDistance) {
    AddPlayer({0, 0, 1.2f});
    EntityBrain* grunt = Spawn("grunt", {0, 0, 0});
    auto* blow = grunt->GetObject().GetComponent<game::ai::MeleeAttackAIAction>();
    Steps(1);
    EXPECT_TRUE(blow->CanRun());
    player->GetTransform().SetPosition({0, 0, 3});
    Steps(1);
    EXPECT_FALSE(blow->CanRun()) << "beyond its 1.6";
    // At 1.4 the player is back within the 1.6, so distance cannot be the reason for the refusal.
    // The wall fills z from 0.7 to 0.8 and reaches from the floor up to 3, across the whole line
    // between the two.
    player->GetTransform().SetPosition({0, 0, 1.4f});
    Wall("Screen", {0, 1.5f, 0.75f}, {2, 3, 0.1f});
    Steps(1);
    EXPECT_FALSE(blow->CanRun()) << "a wall in between";
}

TEST_F(ActionsTest, ABurstWaitsThenPlaysItsAttacksFiresTheirBulletsAndStartsTheCooldownAfterTheLast) {
    // A shipped enemy without a player goes into its dance, so one is added. It stands behind the
    // gunner, which faces +z at yaw 0.
    AddPlayer({10, 0, -10});
    EntityBrain* gunner = Spawn("gunner", {0, 0, 0});
    auto* burst = gunner->GetObject().GetComponent<game::ai::BulletAttackAIAction>();
    Steps(1);
    ASSERT_NE(burst->GetPool(), nullptr);
    struct Case {
        int attacks, shots;
        float finishedBy;
    };
    // Shoot is 0.5 s long; 0.3 s of wait before the first.
    for (const Case c : {Case{3, 2, 1.8f}, Case{0, 1, 0.3f}}) {
        SCOPED_TRACE(c.attacks);
        burst->attackCount = c.attacks;
        burst->shootCount = c.shots;
        burst->directionOnTarget = false;  // straight ahead, into the open: bullets stay out
        const int before = Out(*burst->GetPool());
        burst->Run();
        // Stops about 0.1 s before the expected end, and the 10 steps below go about 0.1 s past
        // it. For three attacks that is a look at roughly 1.7 s and another at 1.9 s.
        Steps(static_cast<int>((c.finishedBy - 0.1f) / 0.02f));
        EXPECT_TRUE(burst->IsWorking());
        Steps(10);
        EXPECT_FALSE(burst->IsWorking());
        EXPECT_GT(burst->RateTimer(), 1.5f) << "the cooldown of 2 s started at the end";
        // Each attack fires all its shots: 3 × 2 = 6 bullets in the first case, 0 × 1 = 0 in the
        // second.
        EXPECT_EQ(Out(*burst->GetPool()) - before, c.attacks * c.shots);
        // 2.4 s, enough for the 2 s cooldown to run out before the next case.
        Steps(120);
    }
    // No muzzle: the shot moment fires nothing.
    burst->bulletEnds.clear();
    const int before = Out(*burst->GetPool());
    // Called directly in place of the clip's event, so that only the empty list of muzzles decides
    // the outcome.
    burst->OnDamage();
    EXPECT_EQ(Out(*burst->GetPool()), before);
}

TEST_F(ActionsTest, TheSpreadStaysWithinItsConeAndNoSpreadFliesExactlyAlongTheAim) {
    EntityBrain* brain = Enemy({0, 0, 0});
    auto* burst = Action<game::ai::BulletAttackAIAction>(brain);
    // A fixed seed gives the same 2000 directions on each run, so the bounds below cannot fail by
    // chance.
    engine::Random random(11);
    burst->SetRandom(random);
    // The edge of the cone for a spreadRadius of 10: a tangent of 0.1, about 5.7 degrees.
    const float limit = std::atan(0.1f) * 57.29578f;
    float widest = 0;
    burst->spreadRadius = 10;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 d = burst->SpreadDirection({0, 0, 2});
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        // The aim is +z, so d.z is the cosine of the angle to it. Rounding can lift it just above
        // 1, where acos gives NaN; std::max would then keep the old widest and the sample would
        // drop out unnoticed.
        widest = std::max(widest, std::acos(std::min(d.z, 1.0f)) * 57.29578f);
    }
    EXPECT_LE(widest, limit + 1e-3f);
    EXPECT_GT(widest, limit * 0.9f) << "the whole disc is used";
    burst->spreadRadius = 0;
    EXPECT_EQ(burst->SpreadDirection({0, 0, 2}), glm::vec3(0, 0, 1));
    // A zero aim has no direction to normalise and must come back as zero, not as NaN.
    EXPECT_EQ(burst->SpreadDirection({0, 0, 0}), glm::vec3(0.0f));
}

TEST_F(ActionsTest, AGroupWorksWhileAnyOfItsActionsWorksAndTheEnemyStandsMeanwhile) {
    AddPlayer({0, 0, 8});
    EntityBrain* brain = Enemy({0, 0, 0});
    auto* state = brain->GetObject().AddComponent<game::ai::AgressiveState>();
    state->Brain = brain;
    brain->aggressiveState = state;
    auto* group = Action<game::ai::AIActionContainer>(brain);
    auto* a = Action<game::ai::AnimationAction>(brain);
    auto* b = Action<game::ai::AnimationAction>(brain);
    auto* later = Action<game::ai::AnimationAction>(brain);
    group->Actions = {a, b};
    state->Actions = {group, later};  // both may start: the earlier one does
    Steps(1);
    // Comes after a first step, so that the components are set up before the state changes.
    brain->ToAggressive();
    Steps(1);
    EXPECT_TRUE(a->IsWorking() && b->IsWorking());
    EXPECT_FALSE(later->IsWorking());
    const glm::vec3 velocity = brain->movement->LastVelocity;
    // Enemy adds no animator, so no clip can end these actions. The test calls the end event
    // itself, first for a and later for b.
    a->OnFinish();
    Steps(10);
    EXPECT_TRUE(group->IsWorking());
    EXPECT_EQ(state->CurrentAction.Get(), group);
    // LastVelocity is compared for exact equality over ten steps: any walking in between would
    // have written a new one.
    EXPECT_EQ(brain->movement->LastVelocity, velocity) << "no walking while the group works";
    b->OnFinish();
    EXPECT_FALSE(group->IsWorking());
    Steps(1);
    EXPECT_FALSE(group->CanRun()) << "the group's own cooldown runs from its last action's end";
    EXPECT_TRUE(later->IsWorking()) << "so the next action may start meanwhile";
    EXPECT_FALSE(a->IsWorking() || b->IsWorking());
    later->OnFinish();
    // 55 steps are 1.1 s, a little over the group's cooldown of one second.
    Steps(55);
    EXPECT_TRUE(a->IsWorking() && b->IsWorking()) << "and the group again a second later";
}

// The brute's group: a blow whose clip (0.6 s) ends before the roar's (1 s). Each clip's events
// end only the action that played it, and once both are over the brute chases through the
// group's cooldown before it stands to strike again.
TEST_F(ActionsTest, EachActionOfAGroupAnswersOnlyItsOwnClipsEventsAndTheGroupCoolsDownAfterItsLast) {
    AddPlayer({0, 0, 6});
    EntityBrain* brute = Spawn("brute", {0, 0, 0});
    auto* group = brute->GetObject().GetComponent<game::ai::AIActionContainer>();
    auto* blow = brute->GetObject().GetComponent<game::ai::MeleeAttackAIAction>();
    auto* roar = brute->GetObject().GetComponent<game::ai::AnimationAction>();
    ASSERT_TRUE(group && blow && roar);
    blow->AnimationKey = "Attack";
    Steps(1);
    brute->ToAggressive();
    Steps(1);
    ASSERT_TRUE(blow->IsWorking() && roar->IsWorking());
    Steps(35);  // 0.72 s
    EXPECT_FALSE(blow->IsWorking()) << "the blow's clip ended";
    EXPECT_TRUE(roar->IsWorking()) << "and its end event left the roar alone";
    EXPECT_TRUE(group->IsWorking());
    Steps(20);  // 1.12 s
    EXPECT_FALSE(group->IsWorking());
    const glm::vec3 from = brute->Position();
    // Now 1.62 s after the start. The group ended at about 1 s, so its cooldown lasts until about
    // 2 s, and the 30 steps further down reach 2.22 s.
    Steps(25);
    EXPECT_FALSE(blow->IsWorking() || roar->IsWorking()) << "cooling down";
    EXPECT_GT(brute->Position().z - from.z, 0.3f) << "and chasing meanwhile";
    Steps(30);
    EXPECT_TRUE(blow->IsWorking() && roar->IsWorking()) << "the group again after its second";
}

namespace {

class PatrolTest : public ActionsTest {
protected:
    game::ai::PatrolState* Route(game::ai::PatrolType type, std::vector<glm::vec3> at, std::vector<float> delays = {}) {
        AddPlayer({15, 0, -15});
        // The state sits on an object of its own, so destroying the enemy between two routes
        // leaves the state and its points in the world.
        auto* patrol = world.CreateObject("Holder")->AddComponent<game::ai::PatrolState>();
        brain = Enemy({0, 0, 0}, patrol);
        patrol->Brain = brain;
        patrol->PatrolType = type;
        patrol->RemainingDistance = 0.5f;
        patrol->SetRandom(random);
        for (std::size_t i = 0; i < at.size(); ++i) {
            engine::Object* p = world.CreateObject("Point");
            p->GetTransform().SetPosition(at[i]);
            // Points beyond the end of delays get no delay, so a test may leave the list out.
            patrol->Points.push_back({p, i < delays.size() ? delays[i] : 0.0f});
        }
        Steps(1);
        return patrol;
    }
    // The indices headed for after reaching each point in turn, the enemy put on every point.
    std::vector<int> Visits(game::ai::PatrolState* patrol, int n) {
        // Begins with the index headed for at the start, so n visits give n + 1 entries.
        std::vector<int> out{patrol->CurrentIndex};
        for (int i = 0; i < n; ++i) {
            // The body is put on the point and the state updated by hand, with no world step
            // between. Routes are thus checked without waiting for the walk, and no physics moves
            // the enemy off the point.
            brain->rigidbody->SetPosition(patrol->CurrentPoint().Position());
            patrol->UpdateState(0.02f);
            out.push_back(patrol->CurrentIndex);
        }
        return out;
    }
    EntityBrain* brain = nullptr;
    engine::Random random{5};
};

}  // namespace

TEST_F(PatrolTest, LoopAndLinearRoutesOverThreePoints) {
    const std::vector<glm::vec3> three{{0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    EXPECT_EQ(Visits(Route(game::ai::PatrolType::Loop, three), 6), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // The next Route puts a new enemy at the origin and overwrites brain, so the old one has to go
    // while brain still points at it.
    world.DestroyImmediate(&brain->GetObject());
    // At an end the direction turns and the point is reached once more before moving on.
    EXPECT_EQ(Visits(Route(game::ai::PatrolType::Linear, three), 8), (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
}

TEST_F(PatrolTest, RandomRoutesNeverPickThePointJustReached) {
    // With two points the one just reached is ruled out and a single choice is left, so even a
    // random route must alternate.
    EXPECT_EQ(Visits(Route(game::ai::PatrolType::Random, {{0, 0, 4}, {4, 0, 4}}), 4), (std::vector<int>{0, 1, 0, 1, 0}));
    world.DestroyImmediate(&brain->GetObject());
    const std::vector<int> seen = Visits(Route(game::ai::PatrolType::Random, {{0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {0, 0, -4}}), 60);
    std::set<int> used;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i], seen[i - 1]);
        // The starting index is not entered here, so point 0 has to be picked again later for the
        // count to reach 4.
        used.insert(seen[i]);
    }
    EXPECT_EQ(used.size(), 4u);
}

TEST_F(PatrolTest, ADelayedPointIsFacedStandingForItsDelayBeforeTheWalkToIt) {
    // A delay belongs to the point walked to, not to the one left. Point 0 is only 0.2 away,
    // within the RemainingDistance of 0.5, so the enemy soon turns to point 1 and its 2 s.
    game::ai::PatrolState* patrol = Route(game::ai::PatrolType::Loop, {{0, 0, 0.2f}, {0, 0, 6}}, {0, 2});
    patrol->movementInfo = {2, 3, 0.3f};
    Steps(5);  // point 0 is reached at once: point 1 is next, after its 2 s
    EXPECT_EQ(patrol->CurrentIndex, 1);
    EXPECT_GT(patrol->Delay(), 1.8f);
    // About 1.7 s in, still inside the 2 s. The 60 steps after this bring it to about 2.9 s, which
    // leaves some 0.9 s of walking.
    Steps(80);
    EXPECT_LT(brain->Position().z, 0.5f) << "still waiting";
    Steps(60);
    EXPECT_GT(brain->Position().z, 1.0f) << "on its way";
}

TEST_F(PatrolTest, OnePointIsWalkedToAndKeptAndAnEmptyRouteMovesNothing) {
    game::ai::PatrolState* patrol = Route(game::ai::PatrolType::Linear, {{0, 0, 3}}, {5});
    patrol->movementInfo = {1.5f, 3, 0.3f};
    Steps(500);
    // The point counts as reached from 0.5 away, so the enemy may stop near 2.5; the 0.6 allows
    // for that.
    EXPECT_NEAR(brain->Position().z, 3.0f, 0.6f);
    EXPECT_EQ(patrol->CurrentIndex, 0);
    world.DestroyImmediate(&brain->GetObject());
    Route(game::ai::PatrolType::Loop, {});
    Steps(30);
    EXPECT_TRUE(brain->movement->Path().Corners().empty()) << "the movement was never asked";
}

}  // namespace aitest
