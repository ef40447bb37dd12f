/*
 * Mixes and times the voices of one world and drives the backend that makes them heard. Playing
 * takes a slot from a fixed pool, works out its mix and starts it on the backend; Render then
 * moves each voice's clock on, ends those that are over and sends changed mixes. A slot with id 0
 * is free, and End is the one place that frees it. A registry maps each world to its system.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::audio {
namespace {

std::vector<std::pair<const World*, AudioSystem*>>& Registry() {
    static std::vector<std::pair<const World*, AudioSystem*>> systems;
    return systems;
}

// Below what a mixer channel (7-bit volume, 8-bit pan) can tell apart.
constexpr float kMixEpsilon = 1.0f / 512.0f;

}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : _world(world), _backend(std::move(backend)) {
    // Sized once, with at least one slot even if the backend reports none. The pool never grows,
    // so pointers to slots stay valid.
    _voices.resize(static_cast<std::size_t>(std::max(_backend->VoiceCapacity(), 1)));
    auto& registry = Registry();
    // One entry per world: a newer system takes the place of an earlier one in Of.
    std::erase_if(registry, [&](const auto& e) { return e.first == &world; });
    registry.emplace_back(&world, this);
    _world.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    StopAll();
    LeaveWorld();
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

// Drops the entry so that a later world at the same address can't be matched to this system.
void AudioSystem::WorldDestroyed() { std::erase_if(Registry(), [this](const auto& e) { return e.second == this; }); }

AudioSystem* AudioSystem::Of(const World& world) {
    for (const auto& [w, system] : Registry())
        if (w == &world) return system;
    return nullptr;
}

// Takes a free slot, or else ends the oldest voice that doesn't loop. Loops are never taken over,
// so the result is null when all slots loop. Age goes by order, as ids can wrap around.
AudioSystem::Voice* AudioSystem::FreeSlot() {
    Voice* oldest = nullptr;
    for (Voice& v : _voices) {
        if (v.id == 0) return &v;
        if (!v.loop && (!oldest || v.order < oldest->order)) oldest = &v;
    }
    if (oldest) End(*oldest);
    return oldest;
}

// A voice whose source still exists takes position, volume and spatial settings from it; otherwise
// its own stored ones count. With scale 0.5, source volume 0.8 and a spatial gain of 0.5, volume
// is 0.4 and the gain 0.2.
SpatialMix AudioSystem::MixOf(const Voice& v, glm::vec3& position, float& volume) const {
    const SpatialSettings* spatial = &v.spatial;
    position = v.point;
    volume = v.scale;
    if (const AudioSource* s = v.source.Get()) {
        position = s->GetTransform().Position();
        volume *= s->Volume();
        spatial = &s->Spatial();
    }
    ListenerPose pose;
    const AudioListener* listener = AudioListener::Active(_world);
    if (listener) pose = listener->Pose();
    SpatialMix mix = ComputeSpatialMix(*spatial, position, listener ? &pose : nullptr);
    mix.gain *= volume;
    return mix;
}

VoiceId AudioSystem::Begin(Voice& v, const glm::vec3& position, float volume, const SpatialMix& mix) {
    v.id = _nextId++;
    // Skips 0 after a wrap, since 0 means a free slot or no voice.
    if (_nextId == 0) _nextId = 1;
    v.elapsed = 0.0;
    v.startFrame = _world.TimeData().frameCount;
    v.order = _nextOrder++;
    v.sent = mix;
    VoiceStart start;
    start.id = v.id;
    start.clip = v.clip;
    start.loop = v.loop;
    start.gain = mix.gain;
    start.pan = mix.pan;
    start.volume = volume;
    start.source = v.source;
    start.position = position;
    start.time = _world.TimeData().unscaledClock;
    _backend->Start(start);
    return v.id;
}

void AudioSystem::End(Voice& v) {
    if (v.id == 0) return;
    // The id is saved first because clearing the slot wipes it; clearing also lets go of the clip.
    const VoiceId id = v.id;
    v = Voice{};
    _backend->Stop(id);
}

VoiceId AudioSystem::PlayAtPoint(const ClipRef& clip, const glm::vec3& position, float volume, const SpatialSettings& spatial) {
    if (!clip) return 0;
    Voice* v = FreeSlot();
    if (!v) {
        ++_dropped;
        return 0;
    }
    v->clip = clip;
    v->point = position;
    v->scale = std::clamp(volume, 0.0f, 1.0f);
    v->spatial = spatial;
    glm::vec3 at;
    float heard;
    const SpatialMix mix = MixOf(*v, at, heard);
    return Begin(*v, at, heard, mix);
}

VoiceId AudioSystem::PlayOnSource(AudioSource& source, const ClipRef& clip, float volumeScale, bool main, bool loop) {
    if (!clip || !source.IsLive()) return 0;
    // Comes before FreeSlot so that a restart can reuse its own slot and needn't cut off another
    // voice.
    if (main) StopSource(source, true);
    Voice* v = FreeSlot();
    if (!v) {
        ++_dropped;
        return 0;
    }
    v->clip = clip;
    v->source = Ref<AudioSource>(&source);
    // Only compared, never followed. It still marks the voice as owned once the source reference
    // has gone empty, which is how Render knows to end it.
    v->owner = &source;
    v->main = main;
    v->loop = loop;
    v->scale = std::max(volumeScale, 0.0f);
    glm::vec3 at;
    float heard;
    const SpatialMix mix = MixOf(*v, at, heard);
    return Begin(*v, at, heard, mix);
}

void AudioSystem::StopSource(const AudioSource& source, bool mainOnly) {
    for (Voice& v : _voices)
        if (v.id != 0 && v.owner == &source && (v.main || !mainOnly)) End(v);
}

int AudioSystem::SourceVoices(const AudioSource& source, bool mainOnly) const {
    int n = 0;
    for (const Voice& v : _voices)
        if (v.id != 0 && v.owner == &source && (v.main || !mainOnly)) ++n;
    return n;
}

bool AudioSystem::IsSounding(VoiceId id) const {
    // Without this, 0 would match any free slot.
    if (id == 0) return false;
    for (const Voice& v : _voices)
        if (v.id == id) return true;
    return false;
}

int AudioSystem::ActiveVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.id != 0; }));
}

void AudioSystem::StopAll() {
    for (Voice& v : _voices) End(v);
}

void AudioSystem::Render() {
    const double step = _world.TimeData().unscaledDelta;
    const std::uint64_t frame = _world.TimeData().frameCount;
    for (Voice& v : _voices) {
        if (v.id == 0) continue;
        if (v.owner) {
            const AudioSource* s = v.source.Get();
            if (!s || !s->IsLive()) {
                End(v);
                continue;
            }
        }
        // A voice started this frame hasn't sounded for the frame's step yet, so its clock starts
        // with the next one.
        if (v.startFrame != frame) v.elapsed += step;
        const double length = v.clip->Length();
        if (v.loop) {
            // Wraps the clock: a 2.5 s loop at 2.6 s goes back to 0.1 s. The length test avoids
            // fmod by zero, which gives NaN.
            if (length > 0.0) v.elapsed = std::fmod(v.elapsed, length);
        } else if (v.elapsed >= length) {
            End(v);
            continue;
        }
        glm::vec3 at;
        float heard;
        const SpatialMix mix = MixOf(v, at, heard);
        // Compares with the mix last sent, not last frame's, so a slow drift adds up until it is
        // sent: at 0.001 a frame that takes two frames.
        if (std::fabs(mix.gain - v.sent.gain) > kMixEpsilon || std::fabs(mix.pan - v.sent.pan) > kMixEpsilon) {
            v.sent = mix;
            _backend->SetMix(v.id, mix.gain, mix.pan);
        }
    }
}

void AudioSystem::SceneUnloading(Scene& /*scene*/) {
    // Ends the voices that belong to no source; owned ones end through their source.
    for (Voice& v : _voices)
        if (v.id != 0 && !v.owner) End(v);
}

}  // namespace engine::audio
