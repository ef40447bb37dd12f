/*
 * Opens the sound device on request and otherwise, or when opening it fails, makes the silent
 * backend with the same voice count, so callers get a non-null backend either way.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

namespace engine::audio {

std::unique_ptr<AudioBackend> OpenAudioBackend(BackendChoice choice, int voices) {
    if (choice == BackendChoice::Device) {
        std::string error;
        if (auto device = SdlMixerBackend::Open(voices, error)) return device;
        Log().warn("Audio: no sound device ({}); continuing without sound", error);
    }
    return std::make_unique<NullAudioBackend>(voices);
}

}  // namespace engine::audio
