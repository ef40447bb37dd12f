#include "engine/audio/AudioClip.h"

#include <cmath>

namespace engine::audio {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _sampleRate(sampleRate) {
    for (float s : _samples) _peak = std::max(_peak, std::fabs(s));
}

}  // namespace engine::audio
