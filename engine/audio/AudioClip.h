#pragma once
// AudioClip: a finished sound, mono 32-bit float PCM in [-1, 1] at kSampleRate. Clips are made
// once, at load, by synthesis from a description (AudioClipLoader) and never change afterwards,
// so they are shared by ClipRef between sources, voices, backends and asset records; a voice keeps
// its clip alive while it sounds.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int kSampleRate = 44100;

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    std::span<const float> Samples() const { return _samples; }
    std::size_t FrameCount() const { return _samples.size(); }
    // Seconds.
    float Length() const { return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate); }
    // Largest absolute sample.
    float Peak() const { return _peak; }

private:
    std::string _name;
    std::vector<float> _samples;
    int _sampleRate;
    float _peak = 0.0f;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
