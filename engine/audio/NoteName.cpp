/*
 * Turns a note name into hertz by way of a semitone number in which A4 is 69.
 */
#include "engine/audio/NoteName.h"

#include <cmath>

namespace engine::audio {

std::optional<float> NoteFrequency(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one character, the octave digit, must remain; testing the size first keeps "A#" from
    // reading past its end.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return std::nullopt;
    const int octave = name[at] - '0';
    // C4 gives 12 * 5 + 0 = 60, nine semitones below A4, so about 261.6 Hz; Cb4 gives 59, the same
    // as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

}  // namespace engine::audio
