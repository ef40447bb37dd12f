#pragma once
// RenderSystem: the renderer's place in the world's frame (the Render slot, after the late hooks
// and deferred destructions). Each frame it advances live particle systems (scaled time) and
// samples live trails, then draws every live camera in ascending depth (ties: the order they went
// live) through the backend: each camera's draw list holds only the layers of its culling mask.
// The cameras draw at the render scale (RenderResolution); overlays (the UI canvas) draw after
// them at full resolution. A backend that draws no lists (a headless game) is given none: the
// cameras still take the target size, particles and trails still advance. A requested screenshot
// is read from the finished picture just before it is shown.
// The first frame after a scene load first has the backend prepare every renderer of the loaded
// scenes, live or not (the level's own, and what waits inactive to be shown later), into the
// window and into the scalable buffer, so no later frame uploads a mesh or a texture or has the
// driver compile for them.
#include "engine/core/WorldSystem.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/RenderBackend.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::render {

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    // Draws with the backend after all cameras; size is the frame in pixels.
    virtual void DrawOverlay(RenderBackend& backend, glm::ivec2 size) = 0;
};

class RenderSystem final : public WorldSystem {
public:
    RenderSystem(World& world, RenderBackend& backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The render system of the current world's frame, when one is registered.
    static RenderSystem* Current();

    void Render() override;
    // Gives the render lists headroom over what the scene brought.
    void SceneLoaded(Scene& scene) override;

    RenderBackend& Backend() { return _backend; }
    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

    // Keeps the pixels of the next rendered frame: Capture() holds them once CaptureReady().
    void RequestCapture();
    bool CaptureReady() const { return _captureReady; }
    const Image& Capture() const { return _image; }
    // Writes the next rendered frame to file as PNG. Afterwards ScreenshotError() is empty on
    // success, or says why not (a backend without pixels, a file that cannot be written).
    void RequestScreenshot(std::filesystem::path file);
    bool ScreenshotPending() const { return _captureRequested && !_screenshotFile.empty(); }
    bool ScreenshotWritten() const { return _screenshotWritten; }
    const std::string& ScreenshotError() const { return _screenshotError; }

    // The cameras of the last frame in drawing order, and what the backend was given.
    const std::vector<Camera*>& CamerasDrawn() const { return _cameras; }
    FrameStats LastFrame() const { return _backend.LastFrame(); }
    // The draw list of the last camera drawn.
    const DrawList& LastDrawList() const { return _list; }

    // Orders cameras for drawing: ascending depth, then the order they went live.
    static void SortCameras(std::vector<Camera*>& cameras);

private:
    // Every renderer under the active and the surviving scenes' roots, inactive ones too.
    void GatherRenderers();

    World& _world;
    RenderBackend& _backend;
    DrawListBuilder _builder;
    DrawList _list;
    bool _preparePending = false;
    std::vector<const Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<RenderOverlay*> _overlays;
    std::filesystem::path _screenshotFile;
    std::string _screenshotError;
    bool _screenshotWritten = false;
    bool _captureRequested = false;
    bool _captureReady = false;
    Image _image;
    RenderSystem* _previous = nullptr;
};

}  // namespace engine::render
