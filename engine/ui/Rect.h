#pragma once
// An axis-aligned rectangle. Contains follows the half-open rule min <= p < max on both axes, so
// two rectangles that share an edge never both claim a point on it.
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine::ui {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
    glm::vec2 Size() const { return max - min; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
