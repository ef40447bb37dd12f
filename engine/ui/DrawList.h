#pragma once
// DrawList: one frame of UI geometry, in draw order. Vertices carry screen pixels (origin bottom
// left), atlas uv and a packed RGBA8 colour (straight alpha); triangles are indexed; consecutive
// triangles that sample the same texture share one batch. Cleared and refilled every frame;
// the vectors keep their capacity, so a steady frame allocates nothing.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine::ui {

class AtlasTexture;

struct UiVertex {
    glm::vec2 position;  // pixels
    glm::vec2 uv;
    std::uint32_t color;  // r | g << 8 | b << 16 | a << 24
};

struct DrawBatch {
    const AtlasTexture* texture = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    // Room for a full screen of interface made ahead: a panel or label that appears in play
    // does not grow the lists.
    DrawList() {
        _vertices.reserve(8192);
        _indices.reserve(12288);
        _batches.reserve(64);
    }

    static std::uint32_t PackColor(const glm::vec4& c);

    void Clear();
    // Corners in order bottom left, top left, top right, bottom right.
    void AddQuad(const AtlasTexture* texture, const glm::vec2 (&positions)[4], const glm::vec2 (&uvs)[4],
                 std::uint32_t color);
    // A convex polygon as a fan around its first vertex.
    void AddFan(const AtlasTexture* texture, const glm::vec2* positions, const glm::vec2* uvs, int count,
                std::uint32_t color);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<DrawBatch>& Batches() const { return _batches; }
    std::size_t QuadCount() const { return _indices.size() / 6; }

private:
    void Batch(const AtlasTexture* texture, std::uint32_t indexCount);
    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<DrawBatch> _batches;
};

}  // namespace engine::ui
