#pragma once
// The run's two audio sources: one for sound effects that must outlive or stand apart from
// a single object (hit feedback), one for screen music laid over the level's. Both sit on the
// surviving start-up object; AudioInstaller hands them over once per run, before any scene
// that plays sound is loaded. Plays before that, or on a source that is switched off by its
// options observer, are silent.
//
// PlayClipAtPoint is how game code plays a one-shot at a world point (a door shattering, a
// bullet's impact): such a voice belongs to no source, so no options observer can silence it,
// and it is skipped here while the sound option is off.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/core/RunField.h"

#include <glm/vec3.hpp>

namespace game::audio {

struct AudioManagerRun {
    engine::Ref<engine::audio::AudioSource> sound, music;
};

class AudioManager {
public:
    static inline core::RunField<AudioManagerRun, engine::Ref<engine::audio::AudioSource>, &AudioManagerRun::sound>
        SoundAudioSource;
    static inline core::RunField<AudioManagerRun, engine::Ref<engine::audio::AudioSource>, &AudioManagerRun::music>
        MusicAudioSource;

    static void Init(engine::Ref<engine::audio::AudioSource> sound, engine::Ref<engine::audio::AudioSource> music);

    // One-shots: nothing the source already plays is replaced or stopped. A null clip plays nothing.
    static void PlayMusic(const engine::audio::ClipRef& clip);
    static void PlaySound(const engine::audio::ClipRef& clip);

    static void PlayClipAtPoint(const engine::audio::ClipRef& clip, const glm::vec3& position, float volume = 1.0f);
};

}  // namespace game::audio
