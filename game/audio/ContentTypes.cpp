/*
 * Ties content type names to their classes, AudioClipList as a record and AudioInstaller through
 * plain Register.
 */
#include "game/audio/ContentTypes.h"

#include "game/audio/AudioClipList.h"
#include "game/audio/AudioInstaller.h"

namespace game::audio {

void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.RegisterRecord<AudioClipList>("AudioClipList");
    r.Register<AudioInstaller>("AudioInstaller");
}

}  // namespace game::audio
