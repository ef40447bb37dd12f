#pragma once
// AudioClip: a finished sound, mono 32-bit float PCM in [-1, 1] at kSampleRate. Clips are made
// by synthesis from a description (AudioClipLoader) and never change afterwards, so they are
// shared by ClipRef between sources, voices, backends and asset records; a voice keeps its clip
// alive while it sounds. A clip may be deferred: its samples are synthesised the first time
// anything asks for them (from any thread, once), so loading the library costs no synthesis.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int kSampleRate = 44100;

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);
    // Deferred: `synthesise` runs once, at the first use of the samples; it must give `frames`
    // samples, so that the length is known without synthesis.
    AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> synthesise,
              int sampleRate = kSampleRate);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    std::span<const float> Samples() const { return Ready()._samples; }
    std::size_t FrameCount() const { return _frames; }
    // Seconds.
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(_sampleRate); }
    // Largest absolute sample.
    float Peak() const { return Ready()._peak; }
    // Synthesises a deferred clip now; nothing for one that is ready.
    void Prepare() const { Ready(); }

private:
    const AudioClip& Ready() const;

    std::string _name;
    std::size_t _frames;
    int _sampleRate;
    mutable std::once_flag _made;
    mutable std::function<std::vector<float>()> _synthesise;
    mutable std::vector<float> _samples;
    mutable float _peak = 0.0f;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
