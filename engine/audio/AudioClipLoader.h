#pragma once
// Makes clips from sound descriptions (content/audio/*.json). A description is either an effect
// ("type": "effect": one generator layer, or "layers" to sum several) or a piece of music
// ("type": "music": tempo, steps, instruments and note tracks for the step sequencer). The clip is
// synthesised here, once; nothing reads JSON afterwards. content/audio/README.md lists the fields.
//
// Every problem throws data::ContentError naming the file as passed, the JSON pointer and the line:
//   content/audio/kick.json: /envelope/attack: expected a number (line 3, column 27)
#include "engine/audio/AudioClip.h"
#include "engine/audio/EffectParams.h"
#include "engine/audio/MusicSequence.h"

#include "engine/data/JsonNode.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace engine::audio {

class AudioClipLoader {
public:
    using Description = std::variant<EffectParams, MusicSequence>;

    // The clip is named after the file's stem unless a name is given. The description is read and
    // checked now; with `deferred` the synthesis waits for the clip's first use.
    static ClipRef FromFile(const std::filesystem::path& file, std::string name = {}, bool deferred = false);
    // For descriptions already in memory (the content loader, tests); file only labels errors.
    static ClipRef FromText(std::string_view text, std::string name, const std::string& file, bool deferred = false);

    // Reading without synthesis.
    static Description Parse(const data::JsonNode& description, const std::string& file);
    static ClipRef Synthesise(const Description& description, std::string name);
    static ClipRef Defer(Description description, std::string name);
};

}  // namespace engine::audio
