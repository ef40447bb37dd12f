/*
 * Appends quads and convex fans to shared vertex and index lists and groups the indices into draw
 * batches. Both add methods write vertices, then indices, then call Batch, which relies on that
 * order to find where the new range starts. Indices count from the start of the whole vertex list,
 * not from the batch.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::uint32_t DrawList::PackColor(const glm::vec4& c) {
    // Rounds to nearest after clamping, so 0.5 becomes 128 and 1.7 becomes 255.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
}

void DrawList::Batch(const AtlasTexture* texture, std::uint32_t indexCount) {
    // Only the last batch may grow; joining an earlier one with the same texture would change the
    // draw order.
    if (!_batches.empty() && _batches.back().texture == texture) {
        _batches.back().indexCount += indexCount;
        return;
    }
    _batches.push_back({texture, static_cast<std::uint32_t>(_indices.size() - indexCount), indexCount});
}

void DrawList::AddQuad(const AtlasTexture* texture, const glm::vec2 (&positions)[4], const glm::vec2 (&uvs)[4],
                       std::uint32_t color) {
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({positions[i], uvs[i], color});
    const std::uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), idx, idx + 6);
    Batch(texture, 6);
}

void DrawList::AddFan(const AtlasTexture* texture, const glm::vec2* positions, const glm::vec2* uvs, int count,
                      std::uint32_t color) {
    if (count < 3) return;
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    for (int i = 0; i < count; ++i) _vertices.push_back({positions[i], uvs[i], color});
    for (int i = 1; i + 1 < count; ++i) {
        _indices.push_back(base);
        _indices.push_back(base + static_cast<std::uint32_t>(i));
        _indices.push_back(base + static_cast<std::uint32_t>(i) + 1);
    }
    Batch(texture, static_cast<std::uint32_t>((count - 2) * 3));
}

}  // namespace engine::ui
