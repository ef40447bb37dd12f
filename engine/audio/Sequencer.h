#pragma once
// Renders a MusicSequence with the effect generator: each note is its instrument's layer at the
// note's pitch, summed at its step. Deterministic. A loop is exactly steps × step length long;
// the mix is scaled down only if it would peak above 0.98, so quiet pieces keep their level.
#include "engine/audio/MusicSequence.h"

#include <vector>

namespace engine::audio {

class Sequencer {
public:
    static std::vector<float> Render(const MusicSequence& sequence, int sampleRate);
    // The length Render gives, in samples, without rendering.
    static std::size_t FrameCount(const MusicSequence& sequence, int sampleRate);
};

}  // namespace engine::audio
