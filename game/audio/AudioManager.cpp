/*
 * Routes one-shots to the sound or music source given to Init, looking the source up at each play
 * so that an absent one means silence.
 */
#include "game/audio/AudioManager.h"

#include "game/options/OptionsManager.h"

namespace game::audio {

void AudioManager::Init(engine::Ref<engine::audio::AudioSource> sound, engine::Ref<engine::audio::AudioSource> music) {
    SoundAudioSource = sound;
    MusicAudioSource = music;
}

void AudioManager::PlayMusic(const engine::audio::ClipRef& clip) {
    if (engine::audio::AudioSource* source = MusicAudioSource.Get()) source->PlayOneShot(clip);
}

void AudioManager::PlaySound(const engine::audio::ClipRef& clip) {
    if (engine::audio::AudioSource* source = SoundAudioSource.Get()) source->PlayOneShot(clip);
}

void AudioManager::PlayClipAtPoint(const engine::audio::ClipRef& clip, const glm::vec3& position, float volume) {
    // Only this path asks the option itself; PlaySound and PlayMusic leave muting to their
    // sources.
    if (!options::OptionsManager::SoundEnabled()) return;
    engine::audio::AudioSource::PlayClipAtPoint(clip, position, volume);
}


}  // namespace game::audio
