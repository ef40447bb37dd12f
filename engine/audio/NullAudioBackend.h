#pragma once
// The silent backend: headless runs and tests. It keeps a record of every voice started (clip,
// source, position, volume, gain, time) and of the voices sounding now with their current mix.
// The record keeps the latest historyLimit starts, so a long headless run stays bounded, and it
// allocates nothing once its reserved room is in use.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Spatial.h"

#include <cstddef>
#include <vector>

namespace engine::audio {

struct PlayRecord {
    VoiceId voice = 0;
    ClipRef clip;
    Ref<AudioSource> source;  // absent for a sound at a point (or once the source is gone)
    bool atPoint = false;
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    float gain = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    double time = 0.0;
};

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(int voices = 32, std::size_t historyLimit = 1024);

    std::string Name() const override { return "null"; }
    int VoiceCapacity() const override { return _capacity; }
    void Start(const VoiceStart& voice) override;
    void SetMix(VoiceId id, float gain, float pan) override;
    void Stop(VoiceId id) override;

    // Starts in order, oldest first (the latest historyLimit of them).
    const std::vector<PlayRecord>& Plays() const { return _plays; }
    std::size_t StartCount() const { return _starts; }
    std::size_t StopCount() const { return _stops; }
    bool IsSounding(VoiceId id) const { return Sounding(id) != nullptr; }
    std::size_t SoundingCount() const { return _sounding.size(); }
    // The current mix of a sounding voice; nullptr when it is not sounding.
    const SpatialMix* Sounding(VoiceId id) const;
    void ClearRecord();

private:
    struct Live {
        VoiceId id;
        SpatialMix mix;
    };
    int _capacity;
    std::size_t _historyLimit;
    std::vector<PlayRecord> _plays;
    std::vector<Live> _sounding;
    std::size_t _starts = 0;
    std::size_t _stops = 0;
};

}  // namespace engine::audio
