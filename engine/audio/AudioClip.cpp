/*
 * Holds a clip's samples and makes them at most once, on first use. Both constructors store a
 * synthesis function; Ready() runs it under a once flag, fits the result to the promised length
 * and measures the peak.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : AudioClip(std::move(name), samples.size(), [&samples] { return std::move(samples); }, sampleRate) {
    Ready();  // eager: the lambda refers to the argument
}

AudioClip::AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> synthesise, int sampleRate)
    : _name(std::move(name)), _frames(frames), _sampleRate(sampleRate), _synthesise(std::move(synthesise)) {}

const AudioClip& AudioClip::Ready() const {
    std::call_once(_made, [this] {
        // If synthesis throws, the once flag stays unset and the function is kept, so the next use
        // tries again.
        _samples = _synthesise();
        _synthesise = nullptr;
        // The length was promised before synthesis; the samples keep to it.
        if (_samples.size() != _frames) {
            Log().error("Audio: clip '{}' came out {} samples long, not the {} expected; cut or padded to fit", _name,
                        _samples.size(), _frames);
            _samples.resize(_frames, 0.0f);
        }
        for (float s : _samples) _peak = std::max(_peak, std::fabs(s));
    });
    return *this;
}

}  // namespace engine::audio
