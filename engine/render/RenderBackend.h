#pragma once
// RenderBackend: what draws the draw lists. The GL ES backend draws into the window; the null
// backend draws nothing and needs no display, for headless runs and tests. A frame is
// BeginFrame, one Draw per camera in depth order (each clears what its camera asks), an optional
// ReadPixels of the finished picture, then EndFrame, which shows it.
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

#include <glm/vec2.hpp>

namespace engine::render {

struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    std::size_t triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // The size of the picture in pixels (the window's drawable size).
    virtual glm::ivec2 TargetSize() const = 0;
    virtual void BeginFrame() = 0;
    virtual void Draw(const DrawList& list) = 0;
    // The frame drawn so far; false when the backend keeps no pixels.
    virtual bool ReadPixels(Image& out) = 0;
    virtual void EndFrame() = 0;
    // Counts of the last finished frame.
    virtual FrameStats LastFrame() const = 0;
};

}  // namespace engine::render
