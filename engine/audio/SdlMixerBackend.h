#pragma once
// The sound device through SDL_mixer. Every voice, music included, is a Mix_Chunk on a mixer
// channel of its own: screen music must mix over level music, which SDL_mixer's single music
// stream cannot do. Clips are converted once from mono float to the device's format (Prepare, or
// at their first play) and kept until the backend closes. Gain maps to the channel volume and pan
// to its left/right panning.
//
// One instance at a time (SDL_mixer's device is process-wide). The driver is SDL's choice, or
// SDL_AUDIODRIVER's ("disk" writes the mixed output to SDL_DISKAUDIOFILE, "dummy" discards it).
// Opening initialises SDL's audio subsystem; closing halts every channel and shuts it again.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine::audio {

class SdlMixerBackend final : public AudioBackend {
public:
    // nullptr, with the reason in error, when the device cannot be opened.
    static std::unique_ptr<SdlMixerBackend> Open(int voices, std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string Name() const override;
    int VoiceCapacity() const override;
    void Prepare(const ClipRef& clip) override;
    void Start(const VoiceStart& voice) override;
    void SetMix(VoiceId id, float gain, float pan) override;
    void Stop(VoiceId id) override;

    int DeviceRate() const;
    int DeviceChannels() const;

    struct Impl;

private:
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::audio
