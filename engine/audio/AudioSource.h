#pragma once
// AudioSource: a component that sounds from its object's position.
//
// It has one clip slot (Clip, Play, Stop, Loop: the level music, a looping hum) and any number of
// overlapping one-shots (PlayOneShot: shots, hits, screen music laid over the level's). Every
// voice follows the object as it moves and takes the source's current volume and spatial
// settings each frame.
//
// The enabled flag is the component's own (SetEnabled), as the option observers use it: a source
// that is not live (disabled, or its object inactive) is silent. Going not live stops its clip
// and its one-shots; Play and PlayOneShot on it are dropped (PlayOneShot returns 0). Becoming live
// again starts the clip only if PlayOnEnable is set. Destroying the source stops its voices.
// One exception: Play and PlayOneShot on an enabled source whose object is active but whose hooks
// have not run yet (an installer asking before the scene's other objects started) are kept, and
// sound when the source goes live: the clip, then the one-shots in the order asked. Stop cancels
// them all, another clip only the clip's. A kept one-shot returns 0 (it has no voice yet); beyond
// kMaxWaitingOneShots waiting ones, further requests are dropped.
//
// Stop ends the clip and the one-shots still sounding. Loop is read when Play starts the clip.
// Timing runs on unscaled time: sound goes on while the game is frozen (time scale 0).
// Sources need an AudioSystem in their world; without one every play is dropped (logged once).
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Spatial.h"

#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"

#include <glm/vec3.hpp>

#include <array>

namespace engine::audio {

class AudioSource final : public Component {
public:
    static constexpr int kMaxWaitingOneShots = 8;

    const ClipRef& Clip() const { return _clip; }
    // A different clip stops the clip slot; one-shots carry on.
    void SetClip(ClipRef clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool PlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }
    const SpatialSettings& Spatial() const { return _spatial; }
    void SetSpatial(const SpatialSettings& spatial) { _spatial = spatial; }
    void SetSpatialBlend(float blend);  // clamped to [0, 1]

    // Starts the clip slot from the beginning (restarting it if it sounds).
    void Play();
    void Stop();
    // The clip slot sounds.
    bool IsPlaying() const;
    // Voices of this source sounding now: the clip slot and the one-shots.
    int VoiceCount() const;

    VoiceId PlayOneShot(const ClipRef& clip, float volumeScale = 1.0f);
    // A fully 3D one-shot at a world point, owned by no object, in the current world; it ends
    // with the scene.
    static VoiceId PlayClipAtPoint(const ClipRef& clip, const glm::vec3& position, float volume = 1.0f);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::data::Fields<AudioSource>& f);

private:
    struct WaitingShot {
        ClipRef clip;
        float volumeScale = 1.0f;
    };

    void StopVoices();
    void DropWaitingShots();

    ClipRef _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _playOnEnable = false;
    bool _playRequested = false;  // Play came before the source went live
    // One-shots asked for before the source went live; fixed storage, so keeping one never allocates.
    std::array<WaitingShot, kMaxWaitingOneShots> _waitingShots;
    int _waitingShotCount = 0;
    SpatialSettings _spatial;
};

}  // namespace engine::audio
