/*
 * Mixes the notes of a sequence into one mono buffer. NoteLayer turns a note into a layer,
 * EffectSynth renders it, and Render adds the samples at the note's step, then levels the sum.
 * FrameCount repeats the step rounding and the layer lengths to predict the size, so a change to
 * either in one method must be made in the other.
 */
#include "engine/audio/Sequencer.h"

#include "engine/audio/EffectSynth.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace engine::audio {

namespace {
// The instrument's layer as one note plays it.
EffectLayer NoteLayer(const EffectLayer& instrument, const SequenceNote& note, double stepLength) {
    EffectLayer layer = instrument;
    // The note's step alone decides when it starts, so the instrument's own offset is dropped.
    layer.offset = 0.0f;
    // A frequency of zero or less keeps the instrument's own pitch.
    if (note.frequency > 0.0f) layer.frequency = note.frequency;
    // A note one step long keeps the instrument's sustain, and each further step adds a step
    // length: length 4 at 0.125 s adds 0.375 s.
    layer.sustain += static_cast<float>((note.length - 1) * stepLength);
    return layer;
}
}  // namespace

std::size_t Sequencer::FrameCount(const MusicSequence& sequence, int sampleRate) {
    const double fs = sampleRate;
    const double stepLength = sequence.StepLength();
    // Rounds from the start of the piece, so errors don't add up: at 44100 Hz and 0.125 s, step 1
    // is at 5513 and step 2 at 11025, not 11026.
    const auto stepStart = [&](int step) { return static_cast<std::size_t>(std::llround(step * stepLength * fs)); };
    std::size_t frames = stepStart(sequence.steps);
    if (sequence.loop && frames > 0) return frames;  // tails wrap onto the start
    for (const SequenceTrack& track : sequence.tracks) {
        const EffectLayer& instrument = sequence.instruments.at(static_cast<std::size_t>(track.instrument));
        for (const SequenceNote& note : track.notes)
            frames = std::max(frames, stepStart(note.step) + EffectSynth::LayerEnd(NoteLayer(instrument, note, stepLength), sampleRate));
    }
    return frames;
}

std::vector<float> Sequencer::Render(const MusicSequence& sequence, int sampleRate) {
    const double fs = sampleRate;
    const double stepLength = sequence.StepLength();
    const auto stepStart = [&](int step) { return static_cast<std::size_t>(std::llround(step * stepLength * fs)); };
    const std::size_t loopSamples = stepStart(sequence.steps);
    std::vector<float> out(loopSamples, 0.0f);

    // Repeated notes are rendered once: same instrument, pitch and length give the same samples.
    std::map<std::tuple<int, std::uint32_t, int>, std::vector<float>> rendered;
    for (const SequenceTrack& track : sequence.tracks) {
        const EffectLayer& instrument = sequence.instruments.at(static_cast<std::size_t>(track.instrument));
        for (const SequenceNote& note : track.notes) {
            std::uint32_t pitch = 0;
            // The key holds the float's bits, which gives the map an exact ordering even for a
            // NaN. Track volume stays out of the key because it is applied while mixing.
            std::memcpy(&pitch, &note.frequency, sizeof pitch);
            auto key = std::make_tuple(track.instrument, pitch, note.length);
            auto found = rendered.find(key);
            if (found == rendered.end()) {
                const EffectLayer layer = NoteLayer(instrument, note, stepLength);
                std::vector<float> samples;
                EffectSynth::RenderLayer(layer, sampleRate, 1.0f, samples);
                found = rendered.emplace(key, std::move(samples)).first;
            }
            const std::vector<float>& samples = found->second;
            const std::size_t at = stepStart(note.step);
            if (sequence.loop && loopSamples > 0) {
                // A tail running past the end continues at the start: in a loop of 1000 samples, a
                // note of 300 at 900 fills 900 to 999, then 0 to 199.
                std::size_t k = at % loopSamples;
                for (float sample : samples) {
                    out[k] += sample * track.volume;
                    if (++k == loopSamples) k = 0;
                }
            } else {
                if (out.size() < at + samples.size()) out.resize(at + samples.size(), 0.0f);
                for (std::size_t j = 0; j < samples.size(); ++j) out[at + j] += samples[j] * track.volume;
            }
        }
    }

    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    float gain = sequence.volume;
    // With peak 1.4 and volume 0.8 the product is 1.12, so the gain becomes 0.7. The condition
    // can't hold for a silent mix, so there is no division by zero.
    if (peak * gain > 0.98f) gain = 0.98f / peak;
    for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
    return out;
}

}  // namespace engine::audio
