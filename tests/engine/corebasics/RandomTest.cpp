/*
 * Checks a random generator in two ways: with scripted raw draws that pin the exact result at the
 * ends of a range, and with fixed seeds whose large samples are compared with known proportions.
 * The scripted generators come from one helper that injects a lambda in place of the built-in
 * source. The last tests turn to state: equal seeds repeat a sequence, and seeding restarts it,
 * also on an injected generator and on the shared global one.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A raw source that replays fixed draws, cycling.
Random Replaying(std::vector<std::uint32_t> draws) {
    // The lambda is mutable because it advances its own index. A one-element list gives the same
    // draw forever; an empty list would divide by zero.
    return Random([draws, i = std::size_t{0}]() mutable { return draws[i++ % draws.size()]; });
}

constexpr std::uint32_t kLowest = 0;
constexpr std::uint32_t kHighest = UINT32_MAX;

TEST(RandomIntRange, ExtremeDrawsNeverReachTheExclusiveMax) {
    const struct {
        int min, max, atLowest, atHighest;
    } cases[] = {
        {0, 10, 0, 9},
        {0, 1, 0, 0},
        {-3, 3, -3, 2},
        {5, 5, 5, 5},
        {7, 3, 7, 4},  // reversed: min still included, max still excluded
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {0, 3, 0, 2},  // a span that does not divide 2^32
    };
    // For -3..3 the span is 6, so the lowest draw gives -3 and the highest -3 + 5 = 2. The
    // INT_MIN..INT_MAX span is 2^32 - 1, which does not fit in an int.
    for (const auto& c : cases) {
        Random lowest = Replaying({kLowest});
        Random highest = Replaying({kHighest});
        EXPECT_EQ(lowest.Range(c.min, c.max), c.atLowest) << c.min << ".." << c.max;
        EXPECT_EQ(highest.Range(c.min, c.max), c.atHighest) << c.min << ".." << c.max;
    }
    // Draws just below the top still map inside.
    Random nearTop = Replaying({kHighest - 1, kHighest - 2, 0x80000000u});
    for (int i = 0; i < 3; ++i) EXPECT_LT(nearTop.Range(0, 3), 3);
}

TEST(RandomIntRange, CoversEveryValueEvenly) {
    Random random(42);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) {
        const int v = random.Range(0, 6);
        // These are ASSERTs because v indexes counts next; a value outside 0..5 must end the test
        // first.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        ++counts[v];
    }
    // 60000 / 6 = 10000 expected per value; the standard deviation is about 91, so 500 leaves wide
    // room.
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);
}

TEST(RandomFloatRange, BothEndsReachableAndReversedBoundsSwapped) {
    Random lowest = Replaying({kLowest});
    Random highest = Replaying({kHighest});
    EXPECT_EQ(lowest.Value(), 0.0f);
    EXPECT_EQ(highest.Value(), 1.0f);
    EXPECT_EQ(lowest.Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(highest.Range(2.0f, 5.0f), 5.0f);
    EXPECT_EQ(lowest.Range(5.0f, 2.0f), 2.0f);
    EXPECT_EQ(highest.Range(5.0f, 2.0f), 5.0f);
    EXPECT_EQ(highest.Range(0.1f, 0.3f), 0.3f);  // exact, not 0.1 + 0.2 rounded past it
    EXPECT_EQ(lowest.Range(-1.0f, -1.0f), -1.0f);

    Random random(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = random.Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
    }
}

TEST(RandomGeometry, InsideUnitCircleIsUniformOverTheClosedDisc) {
    Random edge = Replaying({kHighest, 0});  // radius draw at its top: on the rim
    EXPECT_NEAR(glm::length(edge.InsideUnitCircle()), 1.0f, 1e-6f);

    Random random(3);
    int innerQuarter = 0;  // the disc of radius 1/2 holds a quarter of the area
    int rightHalf = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const math::Vector2 p = random.InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // Adds 0 or 1. A radius drawn evenly, without correcting for area, would put half of the
        // points here instead of a quarter.
        innerQuarter += glm::length(p) < 0.5f;
        rightHalf += p.x > 0;
    }
    EXPECT_NEAR(innerQuarter / double(n), 0.25, 0.01);
    EXPECT_NEAR(rightHalf / double(n), 0.5, 0.01);
}

TEST(RandomGeometry, OnUnitSphereIsUniformUnitVectors) {
    Random random(5);
    // A cap's area grows with its height: 0.5 of the full height 2 is a quarter.
    int cap = 0;  // the cap above z = 0.5 holds a quarter of the sphere
    int front = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const math::Vector3 v = random.OnUnitSphere();
        ASSERT_NEAR(glm::length(v), 1.0f, 1e-5f);
        cap += v.z > 0.5f;
        front += v.y > 0;
    }
    EXPECT_NEAR(cap / double(n), 0.25, 0.01);
    EXPECT_NEAR(front / double(n), 0.5, 0.01);
    for (std::uint32_t raw : {kLowest, kHighest}) {
        Random extreme = Replaying({raw});
        EXPECT_NEAR(glm::length(extreme.OnUnitSphere()), 1.0f, 1e-6f);
    }
}

TEST(RandomSeeding, SameSeedSameSequence) {
    Random a(1234);
    Random b(1234);
    Random c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.NextRaw();
        EXPECT_EQ(x, b.NextRaw());
        // Different seeds may agree on a single draw, so one difference among the 100 is enough.
        differs |= x != c.NextRaw();
    }
    EXPECT_TRUE(differs);

    Random first(99);
    // Braced initializers run left to right, so the array holds the draws in sequence order.
    const int expected[] = {first.Range(0, 1000), first.Range(0, 1000), first.Range(0, 1000)};
    // This generator has already given 100 draws, so matching a fresh one shows that seeding drops
    // the old position.
    a.Seed(99);
    for (int e : expected) EXPECT_EQ(a.Range(0, 1000), e);

    // Reseeding an injected generator returns it to the built-in one.
    Random injected = Replaying({kHighest});
    // Had the injected source stayed, each draw below would be 999.
    injected.Seed(99);
    for (int e : expected) EXPECT_EQ(injected.Range(0, 1000), e);
}

TEST(RandomSeeding, GlobalIsOneReseedableInstance) {
    Random& global = Random::Global();
    EXPECT_EQ(&global, &Random::Global());
    global.Seed(2024);
    const std::uint32_t x = global.NextRaw();
    Random::Global().Seed(2024);
    EXPECT_EQ(Random::Global().NextRaw(), x);
}

}  // namespace
}  // namespace engine
