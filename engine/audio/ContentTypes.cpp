/*
 * Ties the audio components to the content system: it turns clip names into clips and lists the
 * fields and methods that content can name. Codec<audio::ClipRef>::Read goes through ReadClipName,
 * so a name is resolved once, while content is read, and the reader receives the clip itself.
 */
#include "engine/audio/ContentTypes.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipCodec.h"
#include "engine/data/Fields.h"

namespace engine::audio {

ClipRef ReadClipName(const data::JsonNode& n, data::ReadContext& ctx) {
    if (n.IsNull()) return nullptr;
    const std::string& name = data::codec::ReadString(n, ctx);
    const AudioLibrary& library = AudioLibrary::Shared();
    if (ClipRef clip = library.Find(name)) return clip;
    // No return follows the two Fail calls, so this relies on ctx.Fail not coming back. The
    // empty-library case only gives a more telling message.
    if (library.Size() == 0) ctx.Fail(n, "unknown audio clip '" + name + "' (no clips are loaded)");
    ctx.Fail(n, "unknown audio clip '" + name + "'");
}

void SpatialSettings::Describe(data::Fields<SpatialSettings>& f) {
    f("spatialBlend", &SpatialSettings::spatialBlend)("minDistance", &SpatialSettings::minDistance)(
        "maxDistance", &SpatialSettings::maxDistance)("rolloff", &SpatialSettings::rolloff);
}

void AudioSource::Describe(data::Fields<AudioSource>& f) {
    f("clip", &AudioSource::_clip)("volume", &AudioSource::_volume)("loop", &AudioSource::_loop)(
        "playOnEnable", &AudioSource::_playOnEnable)("spatial", &AudioSource::_spatial);
    f.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
}

void RegisterAudioTypes(data::TypeRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace engine::audio
