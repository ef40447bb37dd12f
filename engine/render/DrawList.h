#pragma once
// DrawList: everything one camera draws in one frame, in drawing order, as plain data for a
// backend: the camera's view, the scene's light and fog, opaque meshes (grouped by material and
// mesh), blended meshes (back to front), bone palettes of skinned meshes, and camera-facing
// sprite triangles (trails and particles, back to front). Built by DrawListBuilder into storage
// that is kept from frame to frame, so a steady frame allocates nothing.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    math::Vector3 position{0.0f};
    math::Vector3 forward{0.0f, 0.0f, 1.0f};
    int x = 0, y = 0, width = 1, height = 1;  // pixels, from the bottom left
    ClearFlags clear = ClearFlags::SolidColor;
    math::Color background = math::Color::Black();
};

struct Environment {
    bool hasLight = false;
    math::Vector3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    math::Color lightColor = math::Color::White();
    float lightIntensity = 1.0f;
    math::Color ambient{0.42f, 0.44f, 0.50f, 1.0f};
    bool fog = false;
    math::Color fogColor = math::Color::White();
    float fogStart = 10.0f;
    float fogEnd = 60.0f;
};

class Renderer;

struct DrawItem {
    const Renderer* renderer = nullptr;  // where it came from
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};     // unused by skinned items: their palette is in world space
    float distance = 0.0f;     // along the camera's forward axis
    std::uint64_t key = 0;     // sort key
    std::int32_t paletteOffset = -1;  // first palette matrix of a skinned item
    std::int32_t paletteCount = 0;
    bool mirrored = false;     // negative scale: the winding flips
};

struct SpriteVertex {
    math::Vector3 position;
    std::uint32_t rgba;  // R in the lowest byte
    math::Vector2 uv;
};

struct SpriteBatch {
    const Renderer* renderer = nullptr;
    const Material* material = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;  // triangles: a multiple of 3
    float distance = 0.0f;
};

inline std::uint32_t PackColor(const math::Color& c) {
    const auto q = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return q(c.r) | (q(c.g) << 8) | (q(c.b) << 16) | (q(c.a) << 24);
}

class DrawList {
public:
    // Room for a busy level's view made ahead, so that a frame with more sparks, trails or
    // ragdolls in sight than any before it does not allocate.
    DrawList() {
        opaque.reserve(1024);
        transparent.reserve(256);
        palettes.reserve(64 * 32);
        spriteVertices.reserve(6 * 1024);
        sprites.reserve(128);
    }

    void Clear() {
        opaque.clear();
        transparent.clear();
        palettes.clear();
        spriteVertices.clear();
        sprites.clear();
        triangles = 0;
    }

    CameraView camera;
    Environment environment;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<glm::mat4> palettes;
    std::vector<SpriteVertex> spriteVertices;
    std::vector<SpriteBatch> sprites;
    std::size_t triangles = 0;
};

}  // namespace engine::render
