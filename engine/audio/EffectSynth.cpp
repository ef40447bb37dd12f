/*
 * Turns effect layers into samples. RenderLayer runs one oscillator sample by sample through pitch
 * movement, the optional filters and the envelope, and adds the result into a shared buffer;
 * Render does this for each layer and then scales the sum if its peak is too high. FrameCount and
 * LayerEnd work out the same lengths by arithmetic alone. Oscillator and filter state is local to
 * one RenderLayer call, so layers meet only in the sum.
 */
#include "engine/audio/EffectSynth.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::audio {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kNoiseSlots = 32;
constexpr int kFilterUpdateSamples = 16;  // sweeping cutoffs are re-tuned this often
constexpr float kPeakLimit = 0.98f;

// Band-limited step correction: takes the click out of the square's and saw's jumps.
float PolyBlep(float t, float dt) {
    // Just after the jump, the correction goes from -1 at t = 0 to 0 at t = dt. A square rising to
    // +1 at phase 0 thus gives 0 there, halfway through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    // Just before the jump, t becomes -1 to 0 and the correction grows from 0 to 1.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Zero-delay-feedback state-variable filter: stable at any cutoff below Nyquist, so sweeps
// can go anywhere without blowing up.
class Svf {
public:
    // Has to run before the first Step: the initial coefficients are 0. The tangent grows without
    // bound as cutoff nears half the sample rate, so callers clamp cutoff below that.
    void Tune(float cutoff, float sampleRate, float damping) {
        const float g = std::tan(std::numbers::pi_v<float> * cutoff / sampleRate);
        _k = damping;
        _a1 = 1.0f / (1.0f + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    // Returns the low-pass output; high() is valid after it.
    float Step(float v0) {
        const float v3 = v0 - _ic2;
        const float v1 = _a1 * _ic1 + _a2 * v3;
        const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        // The two integrator states carry over to the next sample, so they are updated only after
        // v1 and v2 have used the old ones.
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        _high = v0 - _k * v1 - v2;
        return v2;
    }
    float High() const { return _high; }

private:
    float _k = 1.414f, _a1 = 0, _a2 = 0, _a3 = 0;
    float _ic1 = 0, _ic2 = 0, _high = 0;
};

// With attack 0.1, sustain 0.1, punch 0.5 and decay 0.2: t = 0.05 gives 0.5, t = 0.15 gives 1.25,
// t = 0.3 gives 0.5. A stage of zero length is skipped before its division.
float Envelope(const EffectLayer& l, float t) {
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.sustain) return 1.0f + l.punch * (1.0f - t / l.sustain);
    t -= l.sustain;
    if (l.decay <= 0.0f || t >= l.decay) return 0.0f;
    return 1.0f - t / l.decay;
}

float WaveSample(Wave wave, float phase, float dt, float duty, const std::array<float, kNoiseSlots>& noise) {
    switch (wave) {
        // The second correction shifts the phase so that the falling edge at duty lands on 0. With
        // duty 0.25 the mean is -0.5, so the levels become 1.5 and -0.5.
        case Wave::Square:
            // Less the cycle's mean, so narrow pulses carry no DC.
            return (phase < duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt) -
                   (2.0f * duty - 1.0f);
        case Wave::Saw: return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle:  // starts at 0, as the sine does, so an instant attack does not click
            return phase < 0.25f ? 4.0f * phase : (phase < 0.75f ? 2.0f - 4.0f * phase : 4.0f * phase - 4.0f);
        // One cycle steps through 32 held random values, so frequency sets how coarse the noise
        // is: at 440 Hz the value changes 14080 times a second.
        case Wave::Noise: return noise[std::min(static_cast<int>(phase * kNoiseSlots), kNoiseSlots - 1)];
    }
    return 0.0f;
}

}  // namespace

void EffectSynth::RenderLayer(const EffectLayer& layer, int sampleRate, float gain, std::vector<float>& out) {
    const float fs = static_cast<float>(sampleRate);
    const float nyquistSafe = 0.45f * fs;
    // Length and offset are rounded separately, and LayerEnd must round the same way: 10.5 and
    // 20.5 samples end at 11 + 21 = 32, while rounding their sum would give 31.
    const auto count = static_cast<std::size_t>(std::lround(layer.Length() * fs));
    const auto start = static_cast<std::size_t>(std::lround(layer.offset * fs));
    if (out.size() < start + count) out.resize(start + count, 0.0f);

    Random random(layer.seed);
    std::array<float, kNoiseSlots> noise{};
    auto refreshNoise = [&] {
        for (float& n : noise) n = random.Range(-1.0f, 1.0f);
    };
    refreshNoise();

    const bool lowPass = layer.lowPassCutoff > 0.0f;
    const bool highPass = layer.highPassCutoff > 0.0f;
    // Resonance 0 gives damping 1.414, 0.5 gives 0.757 and 1 gives 0.1; damping stays above 0 so
    // the filter's ringing dies away.
    const float lowDamping = 1.414f - 1.314f * std::clamp(layer.lowPassResonance, 0.0f, 1.0f);
    Svf low, high;

    float phase = 0.0f;
    float octaves = 0.0f;
    float slide = layer.slide;
    float duty = layer.duty;
    float sinceRepeat = 0.0f;
    const float step = 1.0f / fs;

    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * step;
        // Phase is left alone, so the wave continues from where it was. Vibrato and filter sweeps
        // follow t and, like the envelope, do not restart.
        if (layer.repeat > 0.0f && sinceRepeat >= layer.repeat) {
            octaves = 0.0f;
            slide = layer.slide;
            duty = layer.duty;
            sinceRepeat = 0.0f;
        }

        float f = octaves == 0.0f ? layer.frequency : layer.frequency * std::exp2(octaves);
        if (layer.arpeggioTime > 0.0f && sinceRepeat >= layer.arpeggioTime) f *= layer.arpeggioMultiplier;
        if (layer.vibratoDepth > 0.0f) f *= 1.0f + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoSpeed * t);
        // The inner clamp keeps the lower bound from passing the upper one, which std::clamp
        // requires. The upper bound also keeps dt at 0.45 or less, so one subtraction is enough to
        // wrap the phase.
        f = std::clamp(f, std::clamp(layer.minFrequency, 1.0f, nyquistSafe), nyquistSafe);
        const float dt = f / fs;

        float s = WaveSample(layer.wave, phase, dt, duty, noise);
        phase += dt;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            if (layer.wave == Wave::Noise) refreshNoise();
        }

        if (lowPass) {
            // Without a sweep the cutoff is constant, so tuning at the first sample is enough.
            if (i == 0 || (layer.lowPassSweep != 0.0f && i % kFilterUpdateSamples == 0)) {
                const float c = std::clamp(layer.lowPassCutoff * std::exp2(layer.lowPassSweep * t), 10.0f, nyquistSafe);
                low.Tune(c, fs, lowDamping);
            }
            s = low.Step(s);
        }
        if (highPass) {
            if (i == 0 || (layer.highPassSweep != 0.0f && i % kFilterUpdateSamples == 0)) {
                const float c = std::clamp(layer.highPassCutoff * std::exp2(layer.highPassSweep * t), 10.0f, nyquistSafe);
                high.Tune(c, fs, 1.414f);
            }
            high.Step(s);
            s = high.High();
        }

        out[start + i] += s * Envelope(layer, t) * layer.volume * gain;

        // Slide adds up in octaves: a steady slide of 1 takes 440 Hz to 880 Hz after one second.
        octaves += slide * step;
        slide += layer.deltaSlide * step;
        duty = std::clamp(duty + layer.dutySweep * step, 0.01f, 0.99f);
        sinceRepeat += step;
    }
}

std::size_t EffectSynth::LayerEnd(const EffectLayer& layer, int sampleRate) {
    const float fs = static_cast<float>(sampleRate);
    return static_cast<std::size_t>(std::lround(layer.offset * fs)) + static_cast<std::size_t>(std::lround(layer.Length() * fs));
}

std::size_t EffectSynth::FrameCount(const EffectParams& params, int sampleRate) {
    std::size_t frames = 0;
    for (const EffectLayer& layer : params.layers) frames = std::max(frames, LayerEnd(layer, sampleRate));
    return frames;
}

std::vector<float> EffectSynth::Render(const EffectParams& params, int sampleRate) {
    std::vector<float> out;
    for (const EffectLayer& layer : params.layers) RenderLayer(layer, sampleRate, params.volume, out);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // One gain for the whole clip keeps the balance between layers: a peak of 1.96 gives 0.5, a
    // peak of 0.7 leaves the clip as it is. Without layers the result is empty.
    const float gain = peak > kPeakLimit ? kPeakLimit / peak : 1.0f;
    for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
    return out;
}

}  // namespace engine::audio
