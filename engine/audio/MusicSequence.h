#pragma once
// A short piece for the step sequencer: a grid of steps at a tempo, instruments that are effect
// layers, and tracks that play one instrument at chosen steps and pitches.
#include "engine/audio/EffectParams.h"

#include <vector>

namespace engine::audio {

struct SequenceNote {
    int step = 0;            // where it starts
    int length = 1;          // in steps: the sustain stretches to cover the extra steps
    float frequency = 0.0f;  // 0: the instrument's own pitch (drums)
};

struct SequenceTrack {
    int instrument = 0;  // index into MusicSequence::instruments
    float volume = 1.0f;
    std::vector<SequenceNote> notes;
};

struct MusicSequence {
    float tempo = 120.0f;  // beats per minute
    int stepsPerBeat = 4;
    int steps = 16;  // the length of the piece
    // A loop wraps the tails of its last notes onto its start so it repeats without a seam; a
    // piece that does not loop (a jingle) grows to let its last note ring out instead.
    bool loop = true;
    float volume = 1.0f;
    std::vector<EffectLayer> instruments;
    std::vector<SequenceTrack> tracks;

    float StepLength() const { return 60.0f / tempo / static_cast<float>(stepsPerBeat); }
};

}  // namespace engine::audio
