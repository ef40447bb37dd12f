#pragma once
// What actually makes (or pretends to make) the sound. The AudioSystem decides which voices play,
// how loud and where, and tells the backend; a backend only renders those decisions:
//   Start   a voice begins (its clip from the start, once or looping) at a gain and pan;
//   SetMix  its gain or pan changed (the source moved, the listener turned, the volume changed);
//   Stop    it ends (finished, stopped, stolen, its source disabled or destroyed).
// The system never has more than VoiceCapacity() voices started and not stopped.
//
// Backends: NullAudioBackend (headless runs and tests; records what would have played) and
// SdlMixerBackend (the sound device through SDL_mixer). OpenAudioBackend picks one.
#include "engine/audio/AudioClip.h"

#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio {

class AudioSource;

using VoiceId = std::uint32_t;  // 0 is never issued: "no voice" (a dropped play)

struct VoiceStart {
    VoiceId id = 0;
    ClipRef clip;
    bool loop = false;
    float gain = 1.0f;  // what is heard: volume × distance attenuation
    float pan = 0.0f;
    // Context for recording and diagnostics.
    float volume = 1.0f;      // source volume × one-shot scale, before attenuation
    Ref<AudioSource> source;  // absent for a sound at a world point
    glm::vec3 position{0.0f};
    double time = 0.0;  // the world's unscaled clock
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string Name() const = 0;
    virtual int VoiceCapacity() const = 0;
    // Converts a clip ahead of its first play (loading time rather than the first shot's frame).
    virtual void Prepare(const ClipRef& /*clip*/) {}
    virtual void Start(const VoiceStart& voice) = 0;
    virtual void SetMix(VoiceId id, float gain, float pan) = 0;
    virtual void Stop(VoiceId id) = 0;
};

enum class BackendChoice {
    Null,    // headless: nothing is heard, everything is recorded
    Device,  // the sound device; falls back to Null, with one log line, when it cannot be opened
};

std::unique_ptr<AudioBackend> OpenAudioBackend(BackendChoice choice, int voices = 32);

}  // namespace engine::audio
