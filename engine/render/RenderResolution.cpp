/*
 * Turns requested scale factors into clamped ones kept for the process, and those into whole pixel
 * sides.
 */
#include "engine/render/RenderResolution.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

float Clamped(float factor, float current) {
    // Clamping would let NaN through, so the current factor stays instead.
    if (!std::isfinite(factor)) return current;
    return std::clamp(factor, RenderResolution::kMinScale, 1.0f);
}

int Side(int full, float factor) {
    if (factor >= 1.0f) return full;
    // A side of 101 at 0.5 gives 50.5, hence 51; the small subtraction can absorb float error just
    // above a whole number.
    return std::max(1, static_cast<int>(std::ceil(static_cast<float>(full) * factor - 1e-4f)));
}

}  // namespace

void RenderResolution::ResizeBuffers(float widthScaleFactor, float heightScaleFactor) {
    _scale = {Clamped(widthScaleFactor, _scale.x), Clamped(heightScaleFactor, _scale.y)};
}

glm::ivec2 RenderResolution::BufferSize(glm::ivec2 full) { return {Side(full.x, _scale.x), Side(full.y, _scale.y)}; }

}  // namespace engine::render
