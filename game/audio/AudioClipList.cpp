/*
 * Picks one variation of a sound at random and binds the list to its content field.
 */
#include "game/audio/AudioClipList.h"

#include "engine/audio/ClipCodec.h"
#include "engine/data/Fields.h"

namespace game::audio {

const engine::audio::ClipRef& AudioClipList::GetRandom(engine::Random& random) const {
    // Static because the result is a reference, which must outlive the call.
    static const engine::audio::ClipRef kNone;
    if (AudioClips.empty()) return kNone;
    return AudioClips[static_cast<std::size_t>(random.Range(0, static_cast<int>(AudioClips.size())))];
}

void AudioClipList::Describe(engine::data::Fields<AudioClipList>& f) { f("AudioClips", &AudioClipList::AudioClips); }

}  // namespace game::audio
