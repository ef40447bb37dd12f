/*
 * Checks how an Entity turns hits into health, history and events, and how status effects change a
 * hit before it lands. Tests of the receiver's own rules call TryDamage, and the one about the
 * global notification goes through Damager::Damage, which wraps it. Effects take part only when
 * they are in a StatusEffectControl's list and that control is assigned to the entity. Timers
 * advance with the world's steps of 0.1 seconds.
 */
#include "engine/core/AllocationCounter.h"
#include "game/combat/Damager.h"
#include "game/combat/Entity.h"
#include "game/combat/InvulnerabilityStatusEffect.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace game::combat;
using test::TestWorld;

namespace {

// The smallest concrete effect. With an empty UpdateState it never times out, so IsActive stays as
// the test sets it.
class StatusEffectMultiplier : public StatusEffect {
public:
    void UpdateState(float) override {}
};

struct Fixture : ::testing::Test {
    TestWorld w{0.1f};

    // Writes the fields directly instead of calling SetHealth, and assigns no status effect
    // control, so hits land unchanged unless a test adds one.
    Entity* MakeEntity(float health, float maxHealth = 3.0f) {
        auto* e = w.CreateObject("entity")->AddComponent<Entity>();
        e->health = health;
        e->maxHeath = maxHealth;
        return e;
    }
    DamageInfo Hit(float damage) {
        DamageInfo d;
        d.Damage = damage;
        return d;
    }
};

}  // namespace

TEST_F(Fixture, DamageClampsRecordsAndRefusesAtZeroHealth) {
    Entity* e = MakeEntity(20, 20);
    int deaths = 0, changes = 0;
    struct Counter {
        int* n;
        void Bump() { ++*n; }
    } dead{&deaths}, changed{&changes};
    e->OnDeadCallback.Add<&Counter::Bump>(&dead);
    e->OnChangedHealth.Add<&Counter::Bump>(&changed);

    struct Case {
        float damage;
        bool accepted;
        float released, healthAfter;
        std::size_t history;
    };
    // The rows share one entity and build on each other: 20 health, still 20 after the negative
    // hit, then 0, then refused. Changing their order changes the expected values.
    const Case cases[] = {
        {-5, true, 0, 20, 1},   // negative: recorded, nothing released
        {30, true, 20, 0, 2},   // more than left: exactly the rest, then death
        {1, false, 0, 0, 2},    // dead: refused and not recorded
    };
    for (const Case& c : cases) {
        float released = -1;
        EXPECT_EQ(e->TryDamage(Hit(c.damage), released), c.accepted) << c.damage;
        EXPECT_FLOAT_EQ(released, c.released);
        EXPECT_FLOAT_EQ(e->Health(), c.healthAfter);
        EXPECT_EQ(e->damageInfoHistory.size(), c.history);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(changes, 3);  // -5 (same value), 0 after the kill hit, 0 written again on death
    // The history keeps the damage as dealt, 30, not the 20 released, and the refused hit of 1 has
    // not replaced it.
    EXPECT_FLOAT_EQ(e->LastDamage().Damage, 30);
}

// A long fight keeps the newest hits in order, in a history that never grows past its ring.
TEST_F(Fixture, TheHistoryKeepsTheNewestHitsInOrderWithoutGrowing) {
    // Must stay above the sum of all hits, 1 + 2 + ... + kHits, or a late hit would be refused.
    Entity* e = MakeEntity(1e6f, 1e6f);
    // Three full rounds and five more, so the newest entry does not end up at the ring's edge.
    constexpr std::size_t kHits = DamageHistory::kCapacity * 3 + 5;
    // Everything in the loop counts towards this, the checks included, so nothing added there may
    // allocate on this thread.
    const std::uint64_t allocationsBefore = engine::AllocationCounter::ThisThread();
    for (std::size_t i = 1; i <= kHits; ++i) {
        float released = 0;
        ASSERT_TRUE(e->TryDamage(Hit(static_cast<float>(i)), released));
        // Checked once just before the ring is full and once after it has wrapped several times.
        if (i == DamageHistory::kCapacity - 1 || i == kHits) {
            const std::size_t kept = std::min(i, DamageHistory::kCapacity);
            ASSERT_EQ(e->damageInfoHistory.size(), kept);
            // Index 0 is the oldest entry kept. With room for 4 and 10 hits dealt it would be hit
            // 10 - 4 + 1 = 7, followed by 8, 9 and 10.
            for (std::size_t k = 0; k < kept; ++k)
                EXPECT_FLOAT_EQ(e->damageInfoHistory[k].Damage, static_cast<float>(i - kept + 1 + k)) << "entry " << k << " after " << i;
        }
        EXPECT_FLOAT_EQ(e->LastDamage().Damage, static_cast<float>(i));
    }
    EXPECT_EQ(e->damageInfoHistory.Total(), kHits);
    // Without the counter installed the comparison below would hold whatever the code did.
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_EQ(engine::AllocationCounter::ThisThread(), allocationsBefore) << "no hit allocates";
}

TEST_F(Fixture, OnDamageCarriesTheRecordAsDealtEvenWhenRefusedOrReduced) {
    Entity* e = MakeEntity(3);
    auto* control = e->GetObject().AddComponent<StatusEffectControl>();
    auto* half = e->GetObject().AddComponent<StatusEffectMultiplier>();
    half->DamageMultiplier = 0.5f;
    half->IsActive = true;
    control->statusEffects = {half};
    e->statusEffectControl = control;
    std::vector<float> seen;
    struct Listener {
        std::vector<float>* seen;
        void On(const DamageInfo& d) { seen->push_back(d.Damage); }
    } l{&seen};
    Damager::OnDamage().Add<&Listener::On>(&l);
    float released = 0;
    EXPECT_TRUE(Damager::Damage(Hit(2), *e, released));
    EXPECT_FLOAT_EQ(released, 1);
    EXPECT_FLOAT_EQ(e->LastDamage().Damage, 1);  // history records the changed damage
    e->SetHealth(0);
    EXPECT_FALSE(Damager::Damage(Hit(1), *e, released));
    // The first entry is 2, from before the multiplier halved it to 1. The second is the hit on
    // the dead entity, announced although it was refused.
    EXPECT_THAT(seen, ::testing::ElementsAre(2.0f, 1.0f));
}

TEST_F(Fixture, MultipliersComposeAndAnyActiveInvulnerabilityZeroes) {
    struct Case {
        std::vector<float> multipliers;  // negative: an invulnerability at that position
        float expected;
    };
    const Case cases[] = {
        {{0.5f, 2.0f}, 4.0f},
        {{0.5f}, 2.0f},
        {{-1.0f, 2.0f}, 0.0f},
        {{2.0f, -1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        DamageInfo d = Hit(4);
        auto* o = w.CreateObject();
        auto* control = o->AddComponent<StatusEffectControl>();
        for (float m : c.multipliers) {
            StatusEffect* effect;
            // A negative entry only selects the effect type and is not used as a factor. Placing
            // it first and last shows that the order in the list does not matter.
            if (m < 0) {
                effect = o->AddComponent<InvulnerabilityStatusEffect>();
                effect->DamageMultiplier = 10;  // ignored by invulnerabilities
            } else {
                effect = o->AddComponent<StatusEffectMultiplier>();
                effect->DamageMultiplier = m;
            }
            effect->IsActive = true;
            control->statusEffects.emplace_back(effect);
        }
        // Changes the record in place: 4 * 0.5 * 2 gives 4, and one active invulnerability gives
        // 0.
        control->CheckDamage(d);
        EXPECT_FLOAT_EQ(d.Damage, c.expected);
    }
}

TEST_F(Fixture, InvulnerabilityRestartsOnEveryHitIncludingCancelledOnes) {
    Entity* e = MakeEntity(3);
    auto* control = e->GetObject().AddComponent<StatusEffectControl>();
    auto* inv = e->GetObject().AddComponent<InvulnerabilityStatusEffect>();
    inv->Type = StatusEffectType::Damage;
    inv->time = 1.0f;
    control->statusEffects = {inv};
    e->statusEffectControl = control;
    float released = 0;
    w.Step();  // t = 0.1
    // The hit that starts the invulnerability still does its full damage; only the following ones
    // are cancelled.
    EXPECT_TRUE(e->TryDamage(Hit(1), released));
    EXPECT_FLOAT_EQ(e->Health(), 2);
    w.Step(5);  // +0.5
    // A cancelled hit still returns true and enters the history with a damage of 0, so true does
    // not mean that health was lost.
    EXPECT_TRUE(e->TryDamage(Hit(1), released));
    EXPECT_FLOAT_EQ(released, 0);
    EXPECT_FLOAT_EQ(e->LastDamage().Damage, 0);
    w.Step(7);  // +0.7: 1.2 after the first hit, 0.7 after the second
    EXPECT_TRUE(inv->IsActive);
    // Restarts the timer once more, so the full second counts from here.
    EXPECT_TRUE(e->TryDamage(Hit(1), released));
    EXPECT_FLOAT_EQ(e->Health(), 2);
    engine::Time::SetScale(0);
    w.Step(30);
    EXPECT_TRUE(inv->IsActive);  // paused: the timer stands still
    // The scale belongs to Time, not to this world, so it has to be set back before the timer can
    // run on.
    engine::Time::SetScale(1);
    // 1.1 seconds against a timer of 1.0: one step to spare for rounding.
    w.Step(11);
    EXPECT_FALSE(inv->IsActive);
}

TEST_F(Fixture, ResurrectRestoresMaximumActivatesCommonEffectsThenNotifies) {
    Entity* e = MakeEntity(0, 3);
    auto* control = e->GetObject().AddComponent<StatusEffectControl>();
    // Type stays at its default, unlike in the test above, because Resurrect does not start the
    // effects that a hit starts.
    auto* inv = e->GetObject().AddComponent<InvulnerabilityStatusEffect>();
    inv->time = 2;
    control->statusEffects = {inv};
    e->statusEffectControl = control;
    std::vector<std::string> order;
    struct L {
        std::vector<std::string>* o;
        InvulnerabilityStatusEffect* inv;
        Entity* e;
        void Changed() { o->push_back("changed " + std::to_string(static_cast<int>(e->Health()))); }
        void Resurrected() { o->push_back(inv->IsActive ? "resurrect(active)" : "resurrect"); }
    } l{&order, inv, e};
    e->OnChangedHealth.Add<&L::Changed>(&l);
    e->OnResurrect.Add<&L::Resurrected>(&l);
    e->Resurrect();
    // The health is already 3 when the change is announced, and the effect is on before
    // OnResurrect. Whether it is already on at the health event is not recorded.
    EXPECT_THAT(order, ::testing::ElementsAre("changed 3", "resurrect(active)"));
}
