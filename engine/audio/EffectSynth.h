#pragma once
// The effect generator: renders EffectParams into samples. Pure and deterministic (noise comes
// from each layer's seed), so the same description always gives the same clip. A sum that would
// peak above 0.98 is scaled down to 0.98 rather than clipped (a clipped hit crackles); quieter
// ones keep their level. The length is the latest layer end (offset + attack + sustain + decay).
#include "engine/audio/EffectParams.h"

#include <vector>

namespace engine::audio {

class EffectSynth {
public:
    static std::vector<float> Render(const EffectParams& params, int sampleRate);
    // The length Render gives, in samples, without rendering.
    static std::size_t FrameCount(const EffectParams& params, int sampleRate);
    // Where RenderLayer ends the layer in its output: its offset plus its length, in samples.
    static std::size_t LayerEnd(const EffectLayer& layer, int sampleRate);
    // Adds one layer into out (at its offset, growing out as needed), scaled by gain.
    static void RenderLayer(const EffectLayer& layer, int sampleRate, float gain, std::vector<float>& out);
};

}  // namespace engine::audio
