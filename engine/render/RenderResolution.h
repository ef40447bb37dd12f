#pragma once
// The dynamic-resolution service: the width and height factors of the scalable render buffers,
// the ones the 3D cameras draw into. At factors below 1 the renderer draws every camera into an
// off-screen buffer of the window's size times the factors and scales that picture up to the
// window; the interface is drawn afterwards at the window's full resolution. Factors are clamped
// to [kMinScale, 1]; a factor that is not finite is ignored. The current world's: a new world
// draws at full size until it is told otherwise.
#include <glm/vec2.hpp>

namespace engine::render {

class RenderResolution {
public:
    static constexpr float kMinScale = 0.25f;

    static void ResizeBuffers(float widthScaleFactor, float heightScaleFactor);
    static float WidthScaleFactor() { return Scale().x; }
    static float HeightScaleFactor() { return Scale().y; }
    // The size of the scalable buffers for a frame of `full` pixels: each side times its factor,
    // rounded up, at least 1. Equal to `full` at factor 1.
    static glm::ivec2 BufferSize(glm::ivec2 full);
    static bool Scaled() { return Scale().x < 1.0f || Scale().y < 1.0f; }

private:
    static glm::vec2& Scale();
};

}  // namespace engine::render
