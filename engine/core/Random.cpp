#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace engine {
namespace {

constexpr std::uint64_t kStreamSelector = 0xda3e39cb94b95bdbULL;
constexpr float kTwoPi = 6.28318530718f;

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

}  // namespace

Random::Random() : Random(EntropySeed()) {}

Random::Random(std::uint64_t seed) { Seed(seed); }

Random::Random(RawSource source) : _source(std::move(source)) {}

void Random::Seed(std::uint64_t seed) {
    _source = nullptr;
    _state = 0;
    _increment = (kStreamSelector << 1u) | 1u;
    NextRaw();
    _state += seed;
    NextRaw();
}

std::uint32_t Random::NextRaw() {
    if (_source) return _source();
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    // Multiply-shift maps a 32-bit draw onto [0, span) with no loop, so even a source stuck at
    // its largest value cannot reach span. The bias is below span / 2^32.
    const std::int64_t signedSpan = static_cast<std::int64_t>(maxExclusive) - min;
    const auto span = static_cast<std::uint64_t>(signedSpan < 0 ? -signedSpan : signedSpan);
    const auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextRaw()) * span) >> 32u);
    return static_cast<int>(signedSpan > 0 ? min + offset : min - offset);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextRaw() >> 8u) / 16777215.0f;
}

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // std::lerp is exact at both ends and monotonic, so the result stays inside [a, b].
    return std::lerp(a, b, Value());
}

math::Vector2 Random::InsideUnitCircle() {
    const float radius = std::sqrt(Value());  // area grows with r², so r = sqrt(u) is uniform
    const float angle = kTwoPi * Value();
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

math::Vector3 Random::OnUnitSphere() {
    // Uniform height gives uniform area on a sphere (Archimedes).
    const float z = Range(-1.0f, 1.0f);
    const float angle = kTwoPi * Value();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

Random& Random::Global() {
    static Random global;
    return global;
}

}  // namespace engine
