/*
 * Pins the scalar helpers at the inputs where reasonable implementations disagree: ties, values an
 * int cannot hold, NaN, reversed or empty ranges, and angles at the half turn. The tests call free
 * functions with literal values and share no state, so they pass or fail independently of order.
 * Float results are compared exactly, so a formula that is only nearly equal can fail here.
 */
#include "engine/math/Scalar.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine::math {
namespace {

TEST(ScalarRounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        float in;
        int out;
    } cases[] = {
        {10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {-11.5f, -12}, {0.5f, 0}, {1.5f, 2},
        {2.4999998f, 2}, {2.5000002f, 3}, {-0.4f, 0},
        {36.25f * 10.0f, 362},  // 362.5, the bonus scale's rounding
        {36.75f * 10.0f, 368},  // 367.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
        // Both roundings must agree on each row. An input of -0.4 may give negative zero here,
        // which still compares equal to 0.
        EXPECT_EQ(Round(c.in), static_cast<float>(c.out)) << c.in;
    }
}

// Casting a float outside int's range is undefined in C++, so 3e9 has to be caught before the
// cast. NaN fails every ordered comparison and needs its own answer.
TEST(ScalarConversion, TruncatesTowardZeroAndSaturates) {
    const struct {
        float in;
        int out;
    } cases[] = {
        {2.9f, 2}, {-2.9f, -2}, {0.99999f, 0}, {-0.5f, 0},
        {3e9f, std::numeric_limits<int>::max()},
        {-3e9f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt(c.in), c.out) << c.in;
    // Truncation would give -2 here; floor goes down to -3.
    EXPECT_EQ(FloorToInt(-2.1f), -3);
    EXPECT_EQ(CeilToInt(2.1f), 3);
}

TEST(ScalarInterpolation, ClampLerpInverseLerp) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // A reversed range still works: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);  // empty range, no division by zero
}

TEST(ScalarMoveTowards, SameRulesAsVectors) {
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, -1.0f), -1.0f);
    EXPECT_EQ(MoveTowards(4.0f, 4.0f, -1.0f), 4.0f);
}

TEST(ScalarAngles, RepeatAndDeltaAngle) {
    EXPECT_EQ(Repeat(-90.0f, 360.0f), 270.0f);
    EXPECT_EQ(Repeat(725.0f, 360.0f), 5.0f);
    EXPECT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    // An exact half turn comes out as +180, never -180, and 540 wraps to the same answer.
    EXPECT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(DeltaAngle(0.0f, 540.0f), 180.0f);
}

TEST(ScalarApproximately, RelativeWithAFloorNearZero) {
    EXPECT_TRUE(Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Approximately(1.0f, 1.000002f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative tolerance scales up
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(0.0f, kSmallestFloat * 7));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace engine::math
