#include "engine/math/Rotation.h"

#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_double.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace engine::math {
namespace {

// Compares two rotations as rotations (q and -q are the same), reporting the gap in degrees.
// The gap comes from the relative rotation's vector part, which stays accurate for tiny angles.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees = 1e-3f) {
    const glm::dquat r = glm::dquat(a) * glm::conjugate(glm::dquat(b));
    const double gap = 2.0 * std::atan2(glm::length(glm::dvec3(r.x, r.y, r.z)), std::fabs(r.w)) * 57.29577951308232;
    if (gap <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << gap << " degrees";
}

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST(RotationConventions, EulerAxesAreLeftHandedWithPitchLookingDown) {
    EXPECT_TRUE(Near(Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Near(Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0}));
}

TEST(RotationConventions, EulerTurnsAboutZThenXThenY) {
    const Vector3 e(30, 45, 60);
    const Quaternion composed = AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
    EXPECT_TRUE(SameRotation(Euler(e), composed, 1e-4f));
    // A different order gives a different rotation, so the check above is not vacuous.
    const Quaternion zxy = AngleAxis(e.z, {0, 0, 1}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.y, {0, 1, 0});
    EXPECT_FALSE(SameRotation(Euler(e), zxy, 1.0f));
}

struct EulerCase {
    Vector3 in;
    Vector3 out;
};

TEST(RotationEulerAngles, ReadBackInSameOrderShiftedIntoZeroTo360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 200, 300}, {10, 200, 300}},
        {{0, 400, 0}, {0, 40, 0}},
        {{0, 0, -120}, {0, 0, 240}},
        // x beyond 90 is folded: the same rotation with yaw and roll turned half way round.
        {{100, 0, 0}, {80, 180, 180}},
        {{-100, 10, 0}, {280, 190, 180}},
        // Just below zero stays negative up to the low edge of -0.0057 degrees...
        {{0, 0, -0.005f}, {0, 0, -0.005f}},
        // ...and wraps beyond it.
        {{0, 0, -0.01f}, {0, 0, 359.99f}},
        // Gimbal lock: roll is given to yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 read = EulerAngles(Euler(c.in));
        EXPECT_TRUE(Near(read, c.out, 2e-3f)) << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        EXPECT_TRUE(SameRotation(Euler(read), Euler(c.in))) << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
    }
}

TEST(RotationEulerAngles, PitchStaysInItsTwoBands) {
    for (float x = -180; x <= 180; x += 7.5f) {
        for (float y = -180; y <= 180; y += 45) {
            const Vector3 read = EulerAngles(Euler(x, y, 17));
            EXPECT_TRUE((read.x >= -0.006f && read.x <= 90.001f) || (read.x >= 270 && read.x < 360)) << x << " " << y;
            EXPECT_GE(read.y, -0.006f);
            EXPECT_LT(read.y, 360.0f);
            EXPECT_TRUE(SameRotation(Euler(read), Euler(x, y, 17))) << x << " " << y;
        }
    }
}

TEST(RotationLook, AlongRightIsYawNinety) {
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, -5}), Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, -1, 1}), Euler(45, 0, 0)));
}

TEST(RotationLook, RollFollowsUp) {
    const Quaternion q = LookRotation({0, 0, 1}, {1, 1, 0});
    EXPECT_TRUE(SameRotation(q, Euler(0, 0, -45)));
    EXPECT_TRUE(Near(Up(q), glm::normalize(Vector3(1, 1, 0))));
}

TEST(RotationLook, DegenerateInputs) {
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, 0}), Identity(), 0));
    EXPECT_TRUE(SameRotation(LookRotation({1e-6f, 0, 0}), Identity(), 0));  // below the normalise threshold
    // Up parallel to forward, or zero: the shortest turn from +z.
    EXPECT_TRUE(SameRotation(LookRotation({0, 1, 0}), FromToRotation({0, 0, 1}, {0, 1, 0})));
    EXPECT_TRUE(Near(Forward(LookRotation({0, 1, 0})), {0, 1, 0}));
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 0}, {0, 0, 0}), Euler(0, 90, 0)));
}

TEST(RotationFromTo, TakesFromOntoTo) {
    const Vector3 pairs[][2] = {
        {{0, 0, 1}, {1, 0, 0}},
        {{1, 2, 3}, {-3, 0.5f, 2}},
        {{0, 1, 0}, {0, 1, 1e-4f}},  // a tiny turn stays a tiny turn
        {{0, 0, 1}, {0, 0, -1}},     // opposite
        {{1, 0, 0}, {-2, 0, 0}},     // opposite, along the fallback axis
    };
    for (const auto& p : pairs) {
        const Quaternion q = FromToRotation(p[0], p[1]);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(Near(q * glm::normalize(p[0]), glm::normalize(p[1]), 1e-5f));
        const float expectedAngle = std::acos(std::fmin(1.0f, std::fmax(-1.0f, glm::dot(glm::normalize(p[0]), glm::normalize(p[1]))))) * 57.29578f;
        EXPECT_NEAR(Angle(Identity(), q), expectedAngle, 1e-2f);  // smallest rotation: no extra twist
    }
    EXPECT_TRUE(SameRotation(FromToRotation({0, 0, 0}, {1, 0, 0}), Identity(), 0));
}

TEST(RotationAngle, BetweenRotations) {
    const Quaternion q = Euler(10, 20, 30);
    EXPECT_EQ(Angle(q, -q), 0.0f);
    EXPECT_EQ(Angle(q, q), 0.0f);
    EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
    // Within 1 - 1e-6 of the same rotation the angle snaps to 0 (about 0.16 degrees).
    EXPECT_EQ(Angle(Identity(), Euler(0, 0.1f, 0)), 0.0f);
    EXPECT_GT(Angle(Identity(), Euler(0, 0.2f, 0)), 0.15f);
}

TEST(RotationApproximately, UsesSignedDot) {
    const Quaternion q = Euler(10, 20, 30);
    EXPECT_TRUE(Approximately(q, q));
    EXPECT_TRUE(Approximately(q, Euler(10, 20, 30.05f)));
    EXPECT_FALSE(Approximately(q, Euler(10, 20, 30.5f)));
    EXPECT_FALSE(Approximately(q, -q));
}

TEST(RotationInterpolation, SlerpClampsTakesShorterArcAndStaysUnit) {
    const Quaternion a = Euler(0, 10, 0);
    const Quaternion b = Euler(0, 350, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Identity()));  // through 0, not through 180
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Identity()));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, 2), Euler(0, 330, 0)));
    EXPECT_TRUE(SameRotation(Slerp(Identity(), Euler(0, 120, 0), 0.25f), Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 0.5f), Identity()));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 3), b));
    for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        EXPECT_NEAR(glm::length(Slerp(Euler(10, 0, 0), Euler(0, 170, 40), t)), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(Lerp(Euler(10, 0, 0), Euler(0, 170, 40), t)), 1.0f, 1e-6f);
    }
    // Nearly equal inputs fall back to a normalised blend instead of dividing by sin(0).
    const Quaternion n = Slerp(a, Euler(0, 10.0001f, 0), 0.5f);
    EXPECT_TRUE(std::isfinite(n.w));
    EXPECT_TRUE(SameRotation(n, a));
}

TEST(RotationInterpolation, RotateTowardsStepsAndArrives) {
    const Quaternion from = Identity();
    const Quaternion to = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 30), Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 100), to));
}

TEST(RotationHelpers, AxesInverseAndNormalize) {
    const Quaternion q = Euler(0, 90, 0);
    EXPECT_TRUE(Near(Forward(q), {1, 0, 0}));
    EXPECT_TRUE(Near(Right(q), {0, 0, -1}));
    EXPECT_TRUE(Near(Up(q), {0, 1, 0}));
    EXPECT_TRUE(SameRotation(q * Inverse(q), Identity()));
    EXPECT_TRUE(SameRotation(Normalize(Quaternion(0, 0, 0, 0)), Identity(), 0));
    EXPECT_NEAR(glm::length(Normalize(Quaternion(2, 0, 2, 0))), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(AngleAxis(90, {0, 5, 0}), q));
    EXPECT_TRUE(SameRotation(AngleAxis(90, {0, 0, 0}), Identity(), 0));
    // a * b applies b first: pitch down after a yaw about the pitched frame's own up.
    EXPECT_TRUE(Near((Euler(90, 0, 0) * q) * Vector3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Near((q * Euler(90, 0, 0)) * Vector3(0, 0, 1), {0, -1, 0}));
}

}  // namespace
}  // namespace engine::math
