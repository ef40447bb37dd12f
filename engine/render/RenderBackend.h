#pragma once
// RenderBackend: what draws the draw lists. The GL ES backend draws into the window; the null
// backend draws nothing and needs no display, for headless runs and tests. A frame is
// BeginFrame, BeginCameras, one Draw per camera in depth order (each clears what its camera asks),
// EndCameras, the overlays, an optional ReadPixels of the finished picture, then EndFrame, which
// shows it.
//
// The cameras draw into the scalable buffer: the picture itself when its size is TargetSize(),
// otherwise an off-screen buffer of that size whose picture EndCameras scales up to the whole
// target. Camera rectangles stay in target pixels either way.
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
    // Whether Draw looks at the lists; false lets the render system skip building them.
    virtual bool DrawsLists() const { return true; }
    virtual void BeginFrame() = 0;
    virtual void BeginCameras(glm::ivec2 bufferSize) { _cameraBuffer = bufferSize; }
    virtual void Draw(const DrawList& list) = 0;
    // Uploads what the list names and draws it once where no picture shows, then leaves the
    // buffer as it was: the driver's first-use work (uploads, shader variants) is done before a
    // frame that shows it. Called between BeginFrame and EndFrame, on a freshly cleared buffer;
    // counts nothing in LastFrame().
    virtual void Prepare(const DrawList& /*list*/) {}
    virtual void EndCameras() {}
    // The size BeginCameras was given last.
    glm::ivec2 CameraBufferSize() const { return _cameraBuffer; }
    // The frame drawn so far; false when the backend keeps no pixels.
    virtual bool ReadPixels(Image& out) = 0;
    virtual void EndFrame() = 0;
    // Counts of the last finished frame.
    virtual FrameStats LastFrame() const = 0;

protected:
    glm::ivec2 _cameraBuffer{0, 0};
};

}  // namespace engine::render
