/*
 * Keeps one width and one height factor in the current world's run state and turns them into
 * whole-pixel buffer sizes.
 */
#include "engine/render/RenderResolution.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

float Clamped(float factor, float current) {
    if (!std::isfinite(factor)) return current;
    return std::clamp(factor, RenderResolution::kMinScale, 1.0f);
}

// Rounds up, so 405 at 0.5 becomes 203; the small subtraction stops float error just above a whole
// number from adding a pixel. A zero side becomes 1 below factor 1.
int Side(int full, float factor) {
    if (factor >= 1.0f) return full;
    return std::max(1, static_cast<int>(std::ceil(static_cast<float>(full) * factor - 1e-4f)));
}

struct RenderScaleRun {
    glm::vec2 scale{1.0f, 1.0f};
};

}  // namespace

glm::vec2& RenderResolution::Scale() { return World::Require().RunState<RenderScaleRun>().scale; }

void RenderResolution::ResizeBuffers(float widthScaleFactor, float heightScaleFactor) {
    glm::vec2& scale = Scale();
    scale = {Clamped(widthScaleFactor, scale.x), Clamped(heightScaleFactor, scale.y)};
}

glm::ivec2 RenderResolution::BufferSize(glm::ivec2 full) {
    const glm::vec2 scale = Scale();
    return {Side(full.x, scale.x), Side(full.y, scale.y)};
}

}  // namespace engine::render
