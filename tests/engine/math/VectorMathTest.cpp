/*
 * Checks the vector and colour helpers around their thresholds and degenerate inputs, where a
 * division by a length or an acos could otherwise yield NaN. The expectations fix what comes back
 * in those cases: a zero vector, a zero angle or the unchanged input. Ordinary values with easy
 * lengths, such as (0, 3, 4) with length 5, cover the main path. The tests share no state, and the
 * Vector2, Vector3 and Color overloads are expected to follow the same rules.
 */
#include "engine/math/VectorMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine::math {
namespace {

TEST(VectorNormalize, ThresholdIsOneEMinusFive) {
    EXPECT_EQ(Normalize(Vector3(1e-6f, 0, 0)), Vector3(0.0f));
    EXPECT_EQ(Normalize(Vector3(1e-5f, 0, 0)), Vector3(0.0f));  // |v| must exceed the threshold
    EXPECT_EQ(Normalize(Vector3(2e-5f, 0, 0)), Vector3(1, 0, 0));
    EXPECT_EQ(Normalize(Vector2(0, -3)), Vector2(0, -1));
    EXPECT_FLOAT_EQ(Magnitude(Normalize(Vector3(3, -4, 12))), 1.0f);
}

TEST(VectorProjectOnPlane, RemovesTheNormalComponent) {
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {0, 0, 0}), Vector3(1, 2, 3));
    // The part removed is n * (v·n) / (n·n): 10 / 25 = 0.4, times 5 gives 2, the whole y
    // component. Dividing by n·n is what lets the normal have any length.
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), Vector3(1, 0, 3));  // the normal need not be unit
    const Vector3 p = ProjectOnPlane({1, 2, 3}, {1, 1, 0});
    EXPECT_NEAR(glm::dot(p, Vector3(1, 1, 0)), 0.0f, 1e-6f);
    // A normal so short that n·n underflows to zero counts as no normal.
    EXPECT_EQ(ProjectOnPlane({1, 2, 3}, {1e-30f, 0, 0}), Vector3(1, 2, 3));
    EXPECT_EQ(Project({1, 2, 3}, {0, 2, 0}), Vector3(0, 2, 0));
    EXPECT_EQ(Project({1, 2, 3}, {0, 0, 0}), Vector3(0.0f));
}

TEST(VectorMoveTowards, ArrivesExactlyOrStepsAlongTheLine) {
    struct Case {
        Vector3 current, target;
        float maxDistance;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 10, {10, 0, 0}},  // exactly the distance arrives
        {{0, 0, 0}, {10, 0, 0}, 50, {10, 0, 0}},  // no overshoot
        {{0, 0, 0}, {10, 0, 0}, -2, {-2, 0, 0}},  // negative steps away
        {{1, 1, 1}, {1, 1, 1}, -2, {1, 1, 1}},    // already there, even when stepping away
        {{0, 0, 0}, {0, 3, 4}, 2.5f, {0, 1.5f, 2}},
    };
    for (const auto& c : cases) {
        const Vector3 r = MoveTowards(c.current, c.target, c.maxDistance);
        // The last row has distance 5 and step 2.5, so it ends half way, at (0, 1.5, 2).
        EXPECT_TRUE(Approximately(r, c.expected)) << c.maxDistance << " -> " << r.x << ", " << r.y << ", " << r.z;
    }
    EXPECT_EQ(MoveTowards(Vector2(0, 0), Vector2(0, 1), 0.25f), Vector2(0, 0.25f));
}

TEST(VectorApproximately, SquaredDistanceBelowOneEMinusTenish) {
    EXPECT_TRUE(Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3)));
    EXPECT_TRUE(Approximately(Vector3(0, 0, 0), Vector3(9e-6f, 0, 0)));
    EXPECT_FALSE(Approximately(Vector3(0, 0, 0), Vector3(1.1e-5f, 0, 0)));
    // Each axis alone gives 6.4e-11 and would pass; together they give 1.28e-10, over the limit of
    // about 1e-10.
    EXPECT_FALSE(Approximately(Vector3(0, 0, 0), Vector3(8e-6f, 8e-6f, 0)));  // distance counts, not each axis
    EXPECT_TRUE(Approximately(Vector2(5, 5), Vector2(5, 5.000005f)));
}

TEST(VectorAngle, DegreesWithZeroForDegenerateVectors) {
    EXPECT_FLOAT_EQ(Angle(Vector3(1, 0, 0), Vector3(0, 0, 1)), 90.0f);
    EXPECT_FLOAT_EQ(Angle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0f);
    EXPECT_EQ(Angle(Vector3(3, 3, 3), Vector3(1, 1, 1)), 0.0f);  // clamped cosine, never NaN
    EXPECT_EQ(Angle(Vector3(0, 0, 0), Vector3(1, 0, 0)), 0.0f);
    EXPECT_EQ(Angle(Vector3(1e-8f, 0, 0), Vector3(0, 1e-8f, 0)), 0.0f);  // |a||b| below 1e-15
    // Here the product of the lengths is about 1e-14, just above the cut-off, so the real angle is
    // returned.
    EXPECT_NEAR(Angle(Vector3(1e-7f, 0, 0), Vector3(0, 1e-7f, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(Vector2(1, 0), Vector2(1, 1)), 45.0f, 1e-4f);
    // The sign follows the axis: +z cross +x is +y, which agrees with the given axis, so the angle
    // is positive. Turning to -x reverses it.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-4f);
}

TEST(VectorLerp, ClampedAndUnclamped) {
    EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(10, 20, 30), 0.5f), Vector3(5, 10, 15));
    EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(10, 20, 30), 2.0f), Vector3(10, 20, 30));
    EXPECT_EQ(Lerp(Vector2(1, 1), Vector2(2, 2), -1.0f), Vector2(1, 1));
    // Unclamped, t = -1 goes one whole step back past the start: 1 - (2 - 1) = 0.
    EXPECT_EQ(LerpUnclamped(Vector2(1, 1), Vector2(2, 2), -1.0f), Vector2(0, 0));
    // Length 5 is cut to 1 by scaling with 1/5, keeping the direction. The next check shows that a
    // vector under the limit is not stretched up to it.
    EXPECT_EQ(ClampMagnitude(Vector3(0, 3, 4), 1.0f), Vector3(0, 0.6f, 0.8f));
    EXPECT_EQ(ClampMagnitude(Vector3(0, 3, 4), 6.0f), Vector3(0, 3, 4));
    const Color c = Lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.5f);
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 7.0f), Color::White());
}

}  // namespace
}  // namespace engine::math
