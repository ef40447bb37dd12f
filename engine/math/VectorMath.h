#pragma once
// Vector operations with the engine's thresholds. Templates cover Vector2 and Vector3; plain
// arithmetic, dot and cross are GLM's own (glm::dot, glm::cross, glm::length).
//
// Thresholds: normalising treats |v| ≤ 1e-5 as zero; vectors are "approximately equal" when
// |a − b|² < 9.99999944e-11 (that is (1e-5)² in float); the angle between vectors is 0 when
// |a|·|b| < 1e-15.
#include "engine/math/Scalar.h"
#include "engine/math/Types.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine::math {

inline constexpr Vector3 kRight(1.0f, 0.0f, 0.0f);
inline constexpr Vector3 kUp(0.0f, 1.0f, 0.0f);
inline constexpr Vector3 kForward(0.0f, 0.0f, 1.0f);

template <glm::length_t N>
using VectorN = glm::vec<N, float, glm::defaultp>;

template <glm::length_t N>
float SqrMagnitude(const VectorN<N>& v) {
    return glm::dot(v, v);
}

template <glm::length_t N>
float Magnitude(const VectorN<N>& v) {
    return std::sqrt(glm::dot(v, v));
}

// v / |v|, or zero when |v| ≤ 1e-5 (so a tiny vector never blows up into noise).
template <glm::length_t N>
VectorN<N> Normalize(const VectorN<N>& v) {
    const float magnitude = Magnitude(v);
    return magnitude > 1e-5f ? v / magnitude : VectorN<N>(0.0f);
}

// Component-wise a + (b − a)·t with t clamped to [0, 1].
template <glm::length_t N>
VectorN<N> Lerp(const VectorN<N>& a, const VectorN<N>& b, float t) {
    return a + (b - a) * Clamp01(t);
}
template <glm::length_t N>
VectorN<N> LerpUnclamped(const VectorN<N>& a, const VectorN<N>& b, float t) {
    return a + (b - a) * t;
}

// Returns target when already there, or when 0 ≤ maxDistance and the distance is at most
// maxDistance; otherwise steps maxDistance along the line to target (backwards if negative).
template <glm::length_t N>
VectorN<N> MoveTowards(const VectorN<N>& current, const VectorN<N>& target, float maxDistance) {
    const VectorN<N> delta = target - current;
    const float distance = Magnitude(delta);
    if (current == target || (maxDistance >= 0.0f && distance <= maxDistance)) return target;
    return current + delta / distance * maxDistance;
}

// Shortens v to at most maxLength, keeping its direction.
template <glm::length_t N>
VectorN<N> ClampMagnitude(const VectorN<N>& v, float maxLength) {
    const float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

// Near-equality: |a − b|² < 9.99999944e-11.
template <glm::length_t N>
bool Approximately(const VectorN<N>& a, const VectorN<N>& b) {
    return SqrMagnitude(VectorN<N>(a - b)) < 9.99999944e-11f;
}

// Unsigned angle in degrees, in [0, 180]; 0 when either vector is (nearly) zero.
template <glm::length_t N>
float Angle(const VectorN<N>& from, const VectorN<N>& to) {
    const float s = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (s < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(from, to) / s, -1.0f, 1.0f)) * kRad2Deg;
}

// Angle in degrees, signed like a rotation about axis: turning forward to right about up is +90.
// When from × to is perpendicular to axis (or zero) the sign is +.
inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return Angle(from, to) * sign;
}

// v minus its component along n. A zero normal (n·n below the smallest float) returns v.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float s = glm::dot(planeNormal, planeNormal);
    if (s < kSmallestFloat) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / s);
}

// The component of v along onNormal; zero for a zero normal.
inline Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float s = glm::dot(onNormal, onNormal);
    if (s < kSmallestFloat) return Vector3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / s);
}

// Channel-wise interpolation with t clamped to [0, 1].
inline Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine::math
