/*
 * Carries two audio sources from content into AudioManager: Describe binds the fields by name, and
 * Init passes on whatever they then hold.
 */
#pragma once
// Start-up step: hands the start-up object's two shared sources to AudioManager.
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/core/Bootstrap.h"
#include "game/audio/AudioManager.h"

namespace game::audio {

class AudioInstaller final : public core::Bootstrap {
public:
    engine::Ref<engine::audio::AudioSource> soundSource;
    engine::Ref<engine::audio::AudioSource> musicSource;

    // Neither source is checked here; AudioManager tests for an absent one at each play.
    void Init() override { AudioManager::Init(soundSource, musicSource); }

    static void Describe(engine::data::Fields<AudioInstaller>& f) {
        f("soundSource", &AudioInstaller::soundSource)("musicSource", &AudioInstaller::musicSource);
    }
};

}  // namespace game::audio
