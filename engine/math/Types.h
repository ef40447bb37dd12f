#pragma once
// The engine's value types for space and colour. They are GLM's own types, so GLM's operators
// (+, -, scalar *, q * v, q1 * q2) apply directly; the conventions that GLM leaves open (axes,
// Euler order, thresholds) live in Rotation.h, VectorMath.h and Scalar.h.
//
// Axes are left-handed: +x right, +y up, +z forward. GLM's default constructors leave
// components uninitialised; write `Vector3{}` or `Vector3(0.0f)` for zero and
// `Quaternion(1, 0, 0, 0)` (w first) or `math::Identity()` for no rotation.
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::math {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // constructor order is (w, x, y, z); storage is x, y, z, w
using Matrix4 = glm::mat4;     // column-major: m[column][row]

// Linear RGBA, each channel nominally in [0, 1]. The default is opaque black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace engine::math
