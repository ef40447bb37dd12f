/*
 * Turns the world's registry of live components into one backend frame: effects advance, cameras
 * are copied and sorted, then each camera's list is built and drawn before the next reuses the
 * same _list. Requests made between frames are only flags and a path; Render consumes them once
 * the picture is complete. A scene load likewise leaves a flag that the next suitable frame
 * answers with a preparation pass.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderResolution.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>

namespace engine::render {
namespace {
RenderSystem* g_current = nullptr;
}

// Systems nest: the newest becomes current and remembers the one before it, which its destructor
// puts back.
RenderSystem::RenderSystem(World& world, RenderBackend& backend)
    : _world(world), _backend(backend), _previous(g_current) {
    g_current = this;
    _cameras.reserve(8);
}

RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = _previous;
}

RenderSystem* RenderSystem::Current() { return g_current; }

void RenderSystem::AddOverlay(RenderOverlay* overlay) {
    // A second add of the same overlay is ignored, so it draws once per frame, in order of first
    // adding.
    if (std::find(_overlays.begin(), _overlays.end(), overlay) == _overlays.end()) _overlays.push_back(overlay);
}

void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
    _overlays.erase(std::remove(_overlays.begin(), _overlays.end(), overlay), _overlays.end());
}

void RenderSystem::RequestCapture() {
    _captureRequested = true;
    _captureReady = false;
    _screenshotFile.clear();
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) {
    // Must come before the path is stored, because it clears _screenshotFile. For the same reason
    // a plain capture requested later in the same frame drops the pending file but still keeps the
    // pixels.
    RequestCapture();
    _screenshotFile = std::move(file);
    _screenshotWritten = false;
    _screenshotError.clear();
}

void RenderSystem::SortCameras(std::vector<Camera*>& cameras) {
    // std::sort may reorder equals, so the sequence settles ties: depths 1, 0, 0 with sequences 1,
    // 3, 2 draw as sequences 2, 3, 1.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->Sequence() < b->Sequence();
    });
}

void RenderSystem::GatherRenderers() {
    _renderers.clear();
    std::vector<Renderer*> found;
    for (Scene* scene : {&_world.ActiveScene(), &_world.SurvivorScene()})
        for (Transform* root : scene->Roots()) {
            found.clear();
            root->GetObject().GetComponentsInChildren(found, true);
            _renderers.insert(_renderers.end(), found.begin(), found.end());
        }
}

void RenderSystem::SceneLoaded(Scene&) {
    // Set before the early return, so preparation is still due when nothing has registered yet.
    _preparePending = true;
    constexpr std::size_t kHeadroom = 256;
    RenderRegistry* found = RenderRegistry::Find(_world);
    if (!found) return;
    // Reserve counts from the current size: with 300 mesh renderers live, the list then has room
    // for at least 556.
    RenderRegistry& r = *found;
    r.cameras.Reserve(16);
    r.lights.Reserve(16);
    r.settings.Reserve(4);
    r.meshRenderers.Reserve(kHeadroom);
    r.skinnedRenderers.Reserve(kHeadroom);
    r.trails.Reserve(kHeadroom);
    r.particles.Reserve(kHeadroom);
}

void RenderSystem::Render() {
    const glm::ivec2 size = _backend.TargetSize();
    RenderRegistry* registry = RenderRegistry::Find(_world);
    _cameras.clear();
    if (registry) {
        const float dt = _world.TimeData().delta;
        const float now = static_cast<float>(_world.TimeData().clock);
        for (ParticleSystem* p : registry->particles.Items()) p->Simulate(dt);
        for (TrailRenderer* t : registry->trails.Items()) t->Sample(now);
        // Sorts a copy, since each component's stored slot is its index in the registry list and
        // reordering that list would break removal.
        _cameras.assign(registry->cameras.Items().begin(), registry->cameras.Items().end());
        SortCameras(_cameras);
    }

    _backend.BeginFrame();
    const bool drawn = _backend.DrawsLists();
    const glm::ivec2 bufferSize = RenderResolution::BufferSize(size);
    DrawList* preparation = nullptr;
    // The flag stays set through frames without a camera or with a backend that draws no lists, so
    // preparation waits for the first frame that can do it.
    if (_preparePending && drawn && registry && !_cameras.empty()) {
        _preparePending = false;
        GatherRenderers();
        _cameras.front()->SetTargetSize(size.x, size.y);
        _builder.BuildPreparation(*_cameras.front(), DrawListBuilder::EnvironmentOf(*registry), _renderers, _list);
        preparation = &_list;
        _backend.Prepare(*preparation);  // the window, for the cameras drawn straight into it
    }
    // Runs twice per frame, and each camera draws in exactly one pass. Depth orders cameras only
    // within a pass: one at depth -1 with afterInterface set still draws after one at depth 5
    // without it.
    const auto drawCameras = [&](bool afterInterface) {
        if (!registry) return;
        const Environment environment = drawn ? DrawListBuilder::EnvironmentOf(*registry) : Environment{};
        for (Camera* camera : _cameras) {
            if (camera->afterInterface != afterInterface) continue;
            camera->SetTargetSize(size.x, size.y);  // projections through the camera read it
            if (!drawn) continue;
            _builder.Build(*camera, *registry, environment, _list);
            _backend.Draw(_list);
        }
    };
    // Cameras drawn after the interface (models shown on screens) go straight to the window.
    _backend.BeginCameras(bufferSize);
    // Needed only when scaled, as at equal sizes the cameras draw into the picture already
    // prepared. It must precede drawCameras, whose first Build overwrites the list that
    // preparation points to.
    if (preparation && bufferSize != size) _backend.Prepare(*preparation);  // the scalable buffer
    drawCameras(false);
    _backend.EndCameras();
    for (RenderOverlay* overlay : _overlays) overlay->DrawOverlay(_backend, size);
    drawCameras(true);

    if (_captureRequested) {
        // Cleared before reading, so a failed capture is not retried on the next frame.
        _captureRequested = false;
        _captureReady = _backend.ReadPixels(_image);
        if (!_screenshotFile.empty()) {
            if (!_captureReady) {
                _screenshotError = std::string("the ") + _backend.Name() + " renderer keeps no pixels to save";
            } else if (WritePng(_image, _screenshotFile, _screenshotError)) {
                _screenshotWritten = true;
                Log().info("Screenshot of frame {} written to {} ({}x{})", _world.TimeData().frameCount,
                           _screenshotFile.string(), _image.width, _image.height);
            }
            if (!_screenshotError.empty()) Log().error("Screenshot not written: {}", _screenshotError);
            _screenshotFile.clear();
        }
    }
    _backend.EndFrame();
}

}  // namespace engine::render
