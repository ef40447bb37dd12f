#pragma once
// Rotations as unit quaternions with the engine's conventions. Angles are in degrees.
//
// q1 * q2 applies q2 first; q * v rotates v (GLM's operators). Euler(x, y, z) turns about z,
// then x, then y, all world axes: Euler(e) = qy · qx · qz. With left-handed axes that means
// Euler(0, 90, 0) takes forward to right and a positive x (pitch) looks down. Turning about an
// object's own axes is rotation * Euler(e).
#include "engine/math/Types.h"

namespace engine::math {

inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// --- Construction ----------------------------------------------------------------------------

Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// Rotation by degrees about axis (any length); a zero axis gives the identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Rotation whose forward (+z) is forward and whose up leans towards up. A zero forward gives
// the identity; an up that is zero or parallel to forward gives FromToRotation(+z, forward).
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0.0f, 1.0f, 0.0f));

// The smallest rotation taking the direction of from to the direction of to. Opposite
// directions turn 180° about an axis perpendicular to from; a zero vector gives the identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// --- Reading back ----------------------------------------------------------------------------

// Euler angles in the same z, x, y order. Each component is shifted by 360 into
// [-0.0057°, 360 - 0.0057°), so yaw -90 reads 270 and x lies in [0, 90] ∪ [270, 360).
// Near x = ±90 (gimbal lock) z reads 0 and y carries the whole turn.
Vector3 EulerAngles(const Quaternion& q);

// Angle between two rotations in degrees: 0 when |q1·q2| > 1 - 1e-6 (so q and -q are 0 apart),
// else 2·acos(min(|q1·q2|, 1)).
float Angle(const Quaternion& a, const Quaternion& b);

float Dot(const Quaternion& a, const Quaternion& b);

// Near-equality: a·b > 1 - 1e-6 (signed dot, as the rotation comparison is).
bool Approximately(const Quaternion& a, const Quaternion& b);

// --- Interpolation ---------------------------------------------------------------------------
// All take the shorter arc and return a unit quaternion. The plain forms clamp t to [0, 1].

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation: cheaper, not constant speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

// Turns from towards to by at most maxDegrees (reaching to exactly when closer).
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// --- Small helpers ---------------------------------------------------------------------------

// Unit quaternion in the same direction; a (near) zero quaternion gives the identity.
Quaternion Normalize(const Quaternion& q);
Quaternion Inverse(const Quaternion& q);

inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
inline Vector3 Forward(const Quaternion& q) { return q * Vector3(0.0f, 0.0f, 1.0f); }
inline Vector3 Up(const Quaternion& q) { return q * Vector3(0.0f, 1.0f, 0.0f); }
inline Vector3 Right(const Quaternion& q) { return q * Vector3(1.0f, 0.0f, 0.0f); }

}  // namespace engine::math
