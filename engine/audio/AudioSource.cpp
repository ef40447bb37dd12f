/*
 * Forwards a source's play, stop and query calls to the AudioSystem of its world, which holds the
 * voices. While the source is not live, a play can't start a voice, so it is remembered, if the
 * source is about to go live, and OnEnable() carries it out. Stopping and disabling discard what
 * is waiting.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine::audio {
namespace {

// Used for plays, where a missing system loses a sound; stops and queries ask AudioSystem::Of()
// and stay quiet. The warning appears once per process, not per world.
AudioSystem* SystemOf(const World& world) {
    AudioSystem* system = AudioSystem::Of(world);
    static bool warned = false;
    if (!system && !warned) {
        warned = true;
        Log().warn("Audio: a sound was played in a world without an audio system; sounds are dropped");
    }
    return system;
}

}  // namespace

// Voices exist only while the source is live (OnDisable ends them all), so a source that is not
// live, or not even attached yet (content loading sets fields first), has nothing to stop or count.

void AudioSource::SetClip(ClipRef clip) {
    if (clip == _clip) return;
    _clip = std::move(clip);
    // A play still waiting was meant for the old clip. Waiting one-shots stay, as they carry their
    // own clips.
    _playRequested = false;
    if (!IsLive()) return;
    if (AudioSystem* system = AudioSystem::Of(GetWorld())) system->StopSource(*this, true);
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetSpatialBlend(float blend) { _spatial.spatialBlend = std::clamp(blend, 0.0f, 1.0f); }

void AudioSource::Play() {
    if (!_clip) return;
    if (!IsLive()) {
        // A flag, so several early calls start one play. If the source is not about to go live,
        // the request is dropped.
        _playRequested = AboutToGoLive();
        return;
    }
    _playRequested = false;
    if (AudioSystem* system = SystemOf(GetWorld())) system->PlayOnSource(*this, _clip, 1.0f, true, _loop);
}

void AudioSource::Stop() {
    _playRequested = false;
    DropWaitingShots();
    if (IsLive()) StopVoices();
}

void AudioSource::DropWaitingShots() {
    // Resetting releases the clips, which the fixed slots would otherwise keep alive.
    for (int i = 0; i < _waitingShotCount; ++i) _waitingShots[static_cast<std::size_t>(i)].clip.reset();
    _waitingShotCount = 0;
}

void AudioSource::StopVoices() {
    if (AudioSystem* system = AudioSystem::Of(GetWorld())) system->StopSource(*this, false);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = IsLive() ? AudioSystem::Of(GetWorld()) : nullptr;
    return system && system->SourceVoices(*this, true) > 0;
}

int AudioSource::VoiceCount() const {
    const AudioSystem* system = IsLive() ? AudioSystem::Of(GetWorld()) : nullptr;
    return system ? system->SourceVoices(*this, false) : 0;
}

VoiceId AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) {
    if (!clip) return 0;
    if (!IsLive()) {
        // Shots beyond kMaxWaitingOneShots are dropped. A waiting shot also returns 0, as no voice
        // exists yet to identify.
        if (AboutToGoLive() && _waitingShotCount < kMaxWaitingOneShots)
            _waitingShots[static_cast<std::size_t>(_waitingShotCount++)] = WaitingShot{clip, volumeScale};
        return 0;
    }
    AudioSystem* system = SystemOf(GetWorld());
    return system ? system->PlayOnSource(*this, clip, volumeScale, false, false) : 0;
}

VoiceId AudioSource::PlayClipAtPoint(const ClipRef& clip, const glm::vec3& position, float volume) {
    World* world = World::Current();
    if (!world || !clip) return 0;
    AudioSystem* system = SystemOf(*world);
    return system ? system->PlayAtPoint(clip, position, volume) : 0;
}

// Loaded values are clamped as set ones are.
void AudioSource::OnCreate() {
    SetVolume(_volume);
    SetSpatialBlend(_spatial.spatialBlend);
}

void AudioSource::OnEnable() {
    // One Play() serves both reasons, so a source that was set to play on enable and also asked to
    // play starts once.
    if (_playOnEnable || _playRequested) Play();
    for (int i = 0; i < _waitingShotCount; ++i) {
        const WaitingShot& shot = _waitingShots[static_cast<std::size_t>(i)];
        PlayOneShot(shot.clip, shot.volumeScale);
    }
    DropWaitingShots();
}

// IsLive() already reads false here.
void AudioSource::OnDisable() {
    _playRequested = false;
    DropWaitingShots();
    // Not Stop(), which would skip the voices because the source no longer counts as live.
    StopVoices();
}

}  // namespace engine::audio
