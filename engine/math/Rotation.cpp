/*
 * Builds, reads back and interpolates unit quaternions. Construction from angles or directions is
 * done mostly in double and narrowed to float at the end, while EulerAngles widens again to
 * recover degrees. Blending starts by picking whichever of b and -b is nearer to a, since both
 * stand for the same rotation. Slerp and RotateTowards only choose t and leave the work to
 * SlerpUnclamped, as Lerp does with LerpUnclamped. Degenerate input, such as a zero axis or
 * direction, mostly falls back to the identity.
 */
#include "engine/math/Rotation.h"

#include "engine/math/Scalar.h"
#include "engine/math/VectorMath.h"

#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_double.hpp>
#include <glm/ext/quaternion_geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine::math {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Angles read back just below zero stay negative instead of jumping to ~360.
constexpr double kLowEdge = -0.0001;

// Expects an atan2 result, in [-π, π], so one shift by 2π is enough: -π/2 becomes 3π/2, which
// reads as 270°.
double MakePositive(double radians) {
    if (radians < kLowEdge) return radians + kTwoPi;
    if (radians > kTwoPi + kLowEdge) return radians - kTwoPi;
    return radians;
}

// The axis must already be unit length, or the result is not a unit quaternion. A quaternion holds
// half the angle, hence π/360: 90° gives half = π/4 and cos = sin ≈ 0.7071.
glm::dquat AxisTurn(double degrees, double x, double y, double z) {
    const double half = degrees * (3.141592653589793 / 360.0);
    const double s = std::sin(half);
    return glm::dquat(std::cos(half), x * s, y * s, z * s);
}

}  // namespace

Quaternion Euler(float x, float y, float z) {
    // Composed in double so that a single rounding happens at the end.
    const glm::dquat q = AxisTurn(y, 0, 1, 0) * AxisTurn(x, 1, 0, 0) * AxisTurn(z, 0, 0, 1);
    return Quaternion(q);
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const glm::dvec3 a(axis);
    const double length = glm::length(a);
    if (length < 1e-20) return Identity();
    const glm::dvec3 n = a / length;
    return Quaternion(AxisTurn(degrees, n.x, n.y, n.z));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 z = Normalize(forward);
    if (z == Vector3(0.0f)) return Identity();
    // up × z is the right axis: (0,1,0) × (0,0,1) = (1,0,0). Normalize returns exactly zero for a
    // tiny cross product, which is how an up parallel to forward is caught below.
    const Vector3 x = Normalize(glm::cross(up, z));
    if (x == Vector3(0.0f)) return FromToRotation(Vector3(0.0f, 0.0f, 1.0f), z);
    // z and x are perpendicular unit vectors, so y needs no normalising.
    const Vector3 y = glm::cross(z, x);
    return Normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const glm::dvec3 a(from);
    const glm::dvec3 b(to);
    const double la = glm::length(a);
    const double lb = glm::length(b);
    if (la < 1e-20 || lb < 1e-20) return Identity();
    const glm::dvec3 na = a / la;
    const glm::dvec3 nb = b / lb;
    // (1 + cos θ, sin θ · axis) is the half-way quaternion up to scale; it only vanishes
    // for opposite directions, where any perpendicular axis will do.
    const glm::dvec3 c = glm::cross(na, nb);
    // For +z to +x, c = (0,1,0) and w = 1; dividing by the length √2 gives (0.7071, 0, 0.7071, 0),
    // a 90° turn about y.
    const double w = 1.0 + glm::dot(na, nb);
    glm::dquat q(w, c.x, c.y, c.z);
    const double length = glm::length(q);
    if (length < 1e-7) {
        glm::dvec3 axis = glm::cross(na, glm::dvec3(1, 0, 0));
        // When na lies almost along x, the first cross product is too short to normalise, so y is
        // used instead.
        if (glm::dot(axis, axis) < 1e-6) axis = glm::cross(na, glm::dvec3(0, 1, 0));
        axis = glm::normalize(axis);
        return Quaternion(glm::dquat(0.0, axis.x, axis.y, axis.z));
    }
    return Quaternion(q / length);
}

Vector3 EulerAngles(const Quaternion& rotation) {
    // Double precision keeps the angles faithful to the float quaternion near the poles.
    glm::dquat q(rotation);
    const double length = glm::length(q);
    if (length < 1e-20) return Vector3(0.0f);
    q /= length;
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Rotation matrix entries m_rc of qy·qx·qz.
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m20 = 2 * (x * z - w * y);
    const double m22 = 1 - 2 * (x * x + y * y);

    // m10 and m11 are cos x · sin z and cos x · cos z, so their hypotenuse is |cos x| and ex stays
    // within ±90°.
    const double cosX = std::hypot(m10, m11);
    const double ex = std::atan2(-m12, cosX);
    double ey;
    double ez;
    // Both arguments of each atan2 share the factor cos x, which cancels until it nears zero and
    // leaves only rounding noise. In the other branch Euler(90, 50, 20) reads back as (90, 30, 0),
    // the same rotation.
    if (cosX > 1e-5) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: y and z turn about the same axis; give it all to y.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    constexpr double toDegrees = 180.0 / 3.141592653589793;
    return Vector3(static_cast<float>(MakePositive(ex) * toDegrees),
                   static_cast<float>(MakePositive(ey) * toDegrees),
                   static_cast<float>(MakePositive(ez) * toDegrees));
}

float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }

float Angle(const Quaternion& a, const Quaternion& b) {
    // Without the cap, rounding could push the dot product above 1 and make acos return NaN. The
    // cut-off below means that rotations closer than about 0.16° read as 0 apart.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

// Because the sign counts, q and -q compare as different here although Angle puts them 0° apart.
bool Approximately(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 1.0f - 1e-6f; }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {  // the other cover of the same rotation is nearer
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal inputs would make sinTheta vanish and the weights below divide by almost zero;
    // a straight blend is indistinguishable at this distance.
    if (cosTheta > 1.0f - 1e-6f) return Normalize(a + (b - a) * t);
    const float theta = std::acos(std::min(cosTheta, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize(a * wa + b * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    const Quaternion b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    return Normalize(a + (b - a) * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also keeps the division below away from zero. With 90° to go and maxDegrees 30, t is 1/3; a
    // negative maxDegrees gives a negative t and turns away from to.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Normalize(const Quaternion& q) {
    const float length = glm::length(q);
    if (length < 1e-20f) return Identity();
    return q / length;
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

}  // namespace engine::math
