#pragma once
// GlesBackend: draws draw lists with OpenGL ES 3.0 (GLSL ES 3.00) into a window. Meshes and
// textures are copied to the GPU on first use and again when their version moves; copies of
// destroyed meshes and textures are released at the start of the next frame. Flat shading comes
// from the meshes' per-face normals; skinned meshes are bent in the vertex shader from the bone
// palette (a uniform array of kMaxBones matrices).
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine::render {

class Window;

class GlesBackend final : public RenderBackend {
public:
    // The window's context must be current. Throws std::runtime_error with the driver's log when
    // a shader does not compile or link.
    explicit GlesBackend(Window& window);
    ~GlesBackend() override;

    const char* Name() const override { return "OpenGL ES 3"; }
    glm::ivec2 TargetSize() const override;
    void BeginFrame() override;
    // Below full size the cameras draw into an off-screen colour texture with its depth buffer,
    // scaled up (bilinear) over the whole window by EndCameras.
    void BeginCameras(glm::ivec2 bufferSize) override;
    void Draw(const DrawList& list) override;
    void Prepare(const DrawList& list) override;
    void EndCameras() override;
    bool ReadPixels(Image& out) override;
    void EndFrame() override;
    FrameStats LastFrame() const override;

    // GPU copies currently held (for tests of the cache).
    std::size_t MeshesOnGpu() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::render
