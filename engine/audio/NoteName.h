#pragma once
// Note names as the music descriptions write them: a letter A–G, an optional sharp (#) or flat (b),
// and an octave 0–8, in scientific pitch (A4 = 440 Hz, C4 middle C), equal temperament.
#include <optional>
#include <string_view>

namespace engine::audio {

// Hertz, or nothing when the text is not a note name.
std::optional<float> NoteFrequency(std::string_view name);

}  // namespace engine::audio
