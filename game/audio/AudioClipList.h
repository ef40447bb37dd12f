#pragma once
// Variations of one sound (three kick impacts, two grunts): an asset record, authored as
//   {"$type": "AudioClipList", "AudioClips": ["kick_impact_1", "kick_impact_2", "kick_impact_3"]}
// with clip names from the shared audio library. Users play GetRandom() as a one-shot.
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/data/FieldsFwd.h"

#include <vector>

namespace game::audio {

class AudioClipList {
public:
    std::vector<engine::audio::ClipRef> AudioClips;

    // A clip drawn uniformly from the list. An empty list has nothing to give: the result is null,
    // which every play call treats as "play nothing".
    const engine::audio::ClipRef& GetRandom(engine::Random& random = engine::Random::Global()) const;

    static void Describe(engine::data::Fields<AudioClipList>& f);
};

}  // namespace game::audio
