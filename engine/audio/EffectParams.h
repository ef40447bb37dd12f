#pragma once
// The parameters of the effect generator, in physical units (seconds, hertz, octaves per second).
// One layer is one oscillator through an envelope, pitch movement and two filters; an effect sums
// its layers, each starting at its own offset. Descriptions in content/audio/ fill these.
#include <cstdint>
#include <vector>

namespace engine::audio {

enum class Wave { Square, Saw, Sine, Triangle, Noise };

struct EffectLayer {
    Wave wave = Wave::Square;
    float offset = 0.0f;  // s from the start of the clip
    float volume = 1.0f;
    std::uint64_t seed = 1;  // noise draws; the same seed gives the same samples

    // Envelope: linear rise over attack, hold (starting at 1 + punch and easing to 1) over sustain,
    // linear fall to silence over decay. The layer lasts attack + sustain + decay.
    float attack = 0.0f;
    float sustain = 0.1f;
    float punch = 0.0f;
    float decay = 0.2f;

    // Pitch: starts at frequency and moves by slide octaves per second, the slide itself changing
    // by deltaSlide octaves per second squared; never below minFrequency.
    float frequency = 440.0f;
    float minFrequency = 20.0f;
    float slide = 0.0f;
    float deltaSlide = 0.0f;
    // Vibrato: the pitch swings by ±depth (a fraction of it) speed times per second.
    float vibratoDepth = 0.0f;
    float vibratoSpeed = 0.0f;
    // Arpeggio: after arpeggioTime seconds the pitch jumps by arpeggioMultiplier (0 time: off).
    float arpeggioMultiplier = 1.0f;
    float arpeggioTime = 0.0f;
    // Square duty cycle and its change per second.
    float duty = 0.5f;
    float dutySweep = 0.0f;
    // Every repeat seconds pitch, slide, arpeggio and duty start over (0: never); the envelope runs on.
    float repeat = 0.0f;

    // Resonant low-pass and a high-pass; a cutoff of 0 leaves the filter out. Sweeps move the
    // cutoff in octaves per second; resonance is 0 (none) to 1 (ringing).
    float lowPassCutoff = 0.0f;
    float lowPassSweep = 0.0f;
    float lowPassResonance = 0.0f;
    float highPassCutoff = 0.0f;
    float highPassSweep = 0.0f;

    float Length() const { return attack + sustain + decay; }
};

struct EffectParams {
    std::vector<EffectLayer> layers;
    float volume = 1.0f;  // applied to the sum of the layers
};

}  // namespace engine::audio
