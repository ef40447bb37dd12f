#pragma once
// 4x4 affine matrices for transforms: compose translation · rotation · scale, invert, and apply
// to points and directions. Column-major (GLM): m[3] holds the translation.
#include "engine/math/Types.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

// The matrix that scales, then rotates, then translates: TRS(t, r, s) · p = t + r·(s ∘ p).
inline Matrix4 TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    Matrix4 m(1.0f);
    m[0] = Vector4(r[0] * scale.x, 0.0f);
    m[1] = Vector4(r[1] * scale.y, 0.0f);
    m[2] = Vector4(r[2] * scale.z, 0.0f);
    m[3] = Vector4(translation, 1.0f);
    return m;
}

// Inverse of an affine matrix (bottom row 0, 0, 0, 1); a singular scale gives non-finite values.
inline Matrix4 InverseAffine(const Matrix4& m) { return glm::affineInverse(m); }

// m applied to a position (translation included).
inline Vector3 MultiplyPoint(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

// m applied to a direction (translation ignored).
inline Vector3 MultiplyVector(const Matrix4& m, const Vector3& v) { return glm::mat3(m) * v; }

inline Vector3 GetTranslation(const Matrix4& m) { return Vector3(m[3]); }

}  // namespace engine::math
