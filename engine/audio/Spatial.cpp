/*
 * Works out a voice's gain and pan from its position, and from a pan the gain of each ear. The
 * functions keep no state.
 */
#include "engine/audio/Spatial.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {
constexpr float kFarEar = 0.3f;
}

float DistanceAttenuation(const SpatialSettings& s, float distance) {
    // These floors keep the divisor below above zero and the range from being reversed.
    const float minD = std::max(s.minDistance, 1e-4f);
    const float maxD = std::max(s.maxDistance, minD);
    if (distance <= minD) return 1.0f;
    if (s.rolloff == Rolloff::Linear) {
        // With no range to fall over, the sound cuts off just past minDistance instead of dividing
        // by zero.
        if (maxD <= minD) return 0.0f;
        return std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f);
    }
    // With distances 1 and 500, a source at 4 gets 0.25 and one at 1000 stays at 0.002.
    return minD / std::min(distance, maxD);
}

SpatialMix ComputeSpatialMix(const SpatialSettings& s, const glm::vec3& source, const ListenerPose* listener) {
    SpatialMix mix;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (!listener || blend <= 0.0f) return mix;
    const glm::vec3 offset = source - listener->position;
    const float distance = glm::length(offset);
    // Half blend with an attenuation of 0.25 gives 0.625.
    mix.gain = 1.0f + blend * (DistanceAttenuation(s, distance) - 1.0f);
    // A source at the listener has no direction, so its pan stays centred.
    if (distance > 1e-5f) mix.pan = blend * std::clamp(glm::dot(offset / distance, listener->right), -1.0f, 1.0f);
    return mix;
}

StereoGains PanGains(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the far ear is lowered; a centred pan leaves both at 1.
    return {1.0f - (1.0f - kFarEar) * std::max(pan, 0.0f), 1.0f - (1.0f - kFarEar) * std::max(-pan, 0.0f)};
}

}  // namespace engine::audio
