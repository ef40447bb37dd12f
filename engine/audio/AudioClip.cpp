#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : AudioClip(std::move(name), [&samples] { return std::move(samples); }, sampleRate) {
    Ready();  // eager: the lambda refers to the argument
}

AudioClip::AudioClip(std::string name, std::function<std::vector<float>()> synthesise, int sampleRate)
    : _name(std::move(name)), _sampleRate(sampleRate), _synthesise(std::move(synthesise)) {}

const AudioClip& AudioClip::Ready() const {
    std::call_once(_made, [this] {
        _samples = _synthesise();
        _synthesise = nullptr;
        for (float s : _samples) _peak = std::max(_peak, std::fabs(s));
    });
    return *this;
}

}  // namespace engine::audio
