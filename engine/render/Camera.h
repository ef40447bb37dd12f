#pragma once
// Camera: renders the objects of the layers in cullingMask, seen from its object (looking along
// +z, +x to the right, +y up), into a rectangle of the frame. Cameras draw in ascending depth:
// the world camera first, then overlays such as the first-person leg and gun, which clear only
// depth so they sit on top of the world without clipping into walls.
//
// The renderer gives each camera the frame's size in pixels before drawing; until the first
// frame it is 1280×720. Screen points are pixels with the origin at the bottom left; a screen
// point's z is the distance in front of the camera along its forward axis.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/math/Types.h"
#include "engine/render/RenderRegistry.h"

#include <glm/mat4x4.hpp>

#include <cstdint>

namespace engine {
class World;
}

namespace engine::render {

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

// Bit of a layer in a culling mask; kEverything has all 32.
constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }
constexpr std::uint32_t kEverything = 0xffffffffu;

// The layers a camera draws, one bit per layer. It reads and assigns as the plain bit set; content
// names the layers (["Default", "Level"]) or says "Everything".
struct CullingMask {
    std::uint32_t bits = kEverything;
    constexpr CullingMask(std::uint32_t b = kEverything) : bits(b) {}
    constexpr operator std::uint32_t() const { return bits; }
};

struct Ray {
    math::Vector3 origin{0.0f};
    math::Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Part of the frame, in fractions of its size, from the bottom left.
struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    static void Describe(data::Fields<ViewportRect>& f);
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CullingMask cullingMask = kEverything;
    float depth = 0.0f;
    ClearFlags clearFlags = ClearFlags::SolidColor;
    math::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    ViewportRect rect;
    // Drawn after the interface (the render overlays) instead of before it, still in depth order:
    // for 3D models that screens show on top of their panels.
    bool afterInterface = false;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // The first live camera tagged "MainCamera" (in the order they went live), or nullptr.
    static Camera* Main();  // of World::Current()
    static Camera* Main(const World& world);

    void SetTargetSize(int widthPixels, int heightPixels);
    int TargetWidth() const { return _targetWidth; }
    int TargetHeight() const { return _targetHeight; }
    // The camera's rectangle in pixels.
    int PixelX() const;
    int PixelY() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to camera space (left-handed, +z forward; the object's scale is ignored).
    glm::mat4 WorldToCameraMatrix() const;
    // Camera space to clip space; the near plane maps to depth −1, the far plane to +1.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    math::Vector3 WorldToScreenPoint(const math::Vector3& world) const;
    // Viewport: (0, 0) bottom left to (1, 1) top right of the camera's rectangle; z as above.
    math::Vector3 WorldToViewportPoint(const math::Vector3& world) const;
    // screen.z is the distance in front of the camera.
    math::Vector3 ScreenToWorldPoint(const math::Vector3& screen) const;
    Ray ScreenPointToRay(const math::Vector2& screen) const;

    std::uint64_t Sequence() const { return _sequence; }

    static void Describe(data::Fields<Camera>& f);

private:
    friend class RenderRegistry;
    RegistryLink _link;
    std::uint64_t _sequence = 0;
    int _targetWidth = 1280;
    int _targetHeight = 720;
};

}  // namespace engine::render
