#pragma once
// A curve of keys (time, value, in and out tangents) evaluated by cubic Hermite interpolation
// between neighbouring keys, held flat outside the first and last key. Authored as
//   [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]   (tangents default to 0)
// with times in ascending order.
#include <vector>

namespace engine::data {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {}

    // No keys: 0. One key: its value. Before the first key or after the last: that key's value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    std::vector<Keyframe>& Keys() { return _keys; }

    // A curve from (0, 0) to (1, 1) with flat ends: 3p² − 2p³ on [0, 1].
    static AnimationCurve EaseInOut(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
    static AnimationCurve Linear(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine::data
