#pragma once
// Scalar helpers with the engine's conventions: clamped interpolation, halves rounded to the
// even neighbour, float-to-int conversion truncating toward zero. All header-only.
//
// Conversions to int saturate at the int range and send NaN to 0, so no input is undefined
// behaviour; game values never come near the limits.
#include <cmath>
#include <limits>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 57.29578f;
// The smallest positive float (a denormal): "is it zero at all" thresholds use it.
inline constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

// --- Clamping and interpolation ---------------------------------------------------------------

constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// a + (b - a)·t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Steps current towards target by at most maxDelta; reaches it exactly instead of overshooting.
// A negative maxDelta moves away from the target (and never "arrives").
inline float MoveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if (d == 0.0f || (maxDelta >= 0.0f && std::fabs(d) <= maxDelta)) return target;
    return current + (d > 0.0f ? maxDelta : -maxDelta);
}

// t wrapped into [0, length] (length > 0), e.g. Repeat(-90, 360) = 270.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Shortest signed difference from angle current to angle target, in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Near-equality of scalars: |a − b| < max(1e-6·max(|a|, |b|), 8·kSmallestFloat).
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, kSmallestFloat * 8.0f);
}

// --- Rounding and conversion to int -----------------------------------------------------------

// Float to int toward zero (the engine's plain conversion), saturating; NaN gives 0.
inline int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Nearest integer, halves to the even neighbour: 10.5 → 10, 11.5 → 12, −10.5 → −10.
// (std::round sends halves away from zero, which is not this engine's rule.)
inline float Round(float value) { return std::rint(value); }
inline int RoundToInt(float value) { return TruncateToInt(std::rint(value)); }

inline int FloorToInt(float value) { return TruncateToInt(std::floor(value)); }
inline int CeilToInt(float value) { return TruncateToInt(std::ceil(value)); }

}  // namespace engine::math
