#pragma once
// AudioSystem: the mixer of one world. It owns the voices (what sounds now, on which source or at
// which point, how far along), works out each voice's gain and pan from its source's volume and
// spatial settings and the world's AudioListener, and hands the result to its backend.
//
// Frame slot: Render. By then the late hooks have placed the camera (the listener) and deferred
// destructions are done, so positions are final for the frame. Each Render advances every voice
// by the frame's unscaled step (a voice started during the frame starts counting from the next
// one), ends voices whose clip has run out, and sends the backend the mixes that changed. Plays
// start at once, with the mix of the moment.
//
// Voices are a fixed pool of the backend's capacity: when all are busy a new play takes the slot
// of the oldest voice that does not loop; when every voice loops the play is dropped and counted.
// Point voices end when their scene unloads; source voices end with their source.
//
// Construct it with the world (it registers itself and is found by AudioSystem::Of); destroy it
// before the world. Typical set-up:
//   engine::audio::AudioSystem audio(world, engine::audio::OpenAudioBackend(
//       headless ? engine::audio::BackendChoice::Null : engine::audio::BackendChoice::Device));
#include "engine/audio/AudioBackend.h"
#include "engine/audio/Spatial.h"

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class World;
}

namespace engine::audio {

class AudioSource;

class AudioSystem final : public WorldSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of a world, or nullptr.
    static AudioSystem* Of(const World& world);

    World& GetWorld() const { return _world; }
    AudioBackend& Backend() const { return *_backend; }

    // The settings of PlayClipAtPoint: fully 3D, logarithmic rolloff from 1 m.
    static SpatialSettings PointSpatial() { return {1.0f, 1.0f, 500.0f, Rolloff::Logarithmic}; }
    VoiceId PlayAtPoint(const ClipRef& clip, const glm::vec3& position, float volume = 1.0f,
                        const SpatialSettings& spatial = PointSpatial());
    // Used by AudioSource: a voice on the source, in its clip slot (main) or as a one-shot.
    VoiceId PlayOnSource(AudioSource& source, const ClipRef& clip, float volumeScale, bool main, bool loop);
    void StopSource(const AudioSource& source, bool mainOnly);
    int SourceVoices(const AudioSource& source, bool mainOnly) const;

    bool IsSounding(VoiceId id) const;
    int ActiveVoices() const;
    // Plays refused because every voice was busy with a loop.
    std::uint64_t DroppedPlays() const { return _dropped; }
    void StopAll();

    void Render() override;
    void SceneUnloading(Scene& scene) override;
    void WorldDestroyed() override;

private:
    struct Voice {
        VoiceId id = 0;  // 0: free
        ClipRef clip;
        Ref<AudioSource> source;  // absent for a point voice
        const AudioSource* owner = nullptr;  // identity for stop requests, never dereferenced
        bool main = false;
        bool loop = false;
        float scale = 1.0f;
        glm::vec3 point{0.0f};
        SpatialSettings spatial;  // point voices; source voices read their source's
        double elapsed = 0.0;
        std::uint64_t startFrame = 0;
        std::uint64_t order = 0;
        SpatialMix sent;
    };

    Voice* FreeSlot();
    VoiceId Begin(Voice& v, const glm::vec3& position, float volume, const SpatialMix& mix);
    void End(Voice& v);
    SpatialMix MixOf(const Voice& v, glm::vec3& position, float& volume) const;

    World& _world;
    std::unique_ptr<AudioBackend> _backend;
    std::vector<Voice> _voices;
    VoiceId _nextId = 1;
    std::uint64_t _nextOrder = 1;
    std::uint64_t _dropped = 0;
};

}  // namespace engine::audio
