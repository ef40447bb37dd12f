#pragma once
// How loud and where a voice is heard, from its settings and the listener's pose.
//
// Distance attenuation (d = distance to the listener):
//   Logarithmic: 1 up to minDistance, then minDistance / d, held at its maxDistance value beyond;
//   Linear:      1 up to minDistance, falling in a straight line to 0 at maxDistance.
// Both never rise with distance. spatialBlend mixes between 2D (0: full volume, centred) and 3D
// (1: attenuated and panned). Pan is the source's direction projected on the listener's right
// axis, -1 left to +1 right. Without a listener everything is heard as 2D.
#include "engine/data/EnumNames.h"
#include "engine/data/FieldsFwd.h"

#include <glm/vec3.hpp>

namespace engine::audio {

enum class Rolloff { Logarithmic, Linear };
FOOTFALL_ENUM_NAMES(Rolloff, Logarithmic, Linear)

struct SpatialSettings {
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Logarithmic;

    static void Describe(engine::data::Fields<SpatialSettings>& f);
};

struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};  // unit
};

struct SpatialMix {
    float gain = 1.0f;  // attenuation only; the source volume multiplies it
    float pan = 0.0f;
};

// Attenuation at a distance (the 3D part alone, before the blend).
float DistanceAttenuation(const SpatialSettings& settings, float distance);

SpatialMix ComputeSpatialMix(const SpatialSettings& settings, const glm::vec3& source, const ListenerPose* listener);

// Left and right channel gains for a pan. A hard pan keeps 30% in the far ear: a sound just to
// one side should not vanish from the other on headphones.
struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};
StereoGains PanGains(float pan);

}  // namespace engine::audio
