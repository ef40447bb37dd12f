#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace engine::ui {
namespace {
// Fraction of the free room that goes before the content, per axis, in layout order
// (x from the left, y from the top).
float Lead(TextAnchor a, int axis) { return axis == 0 ? HorizontalFactor(a) : 1.0f - VerticalFactor(a); }
}  // namespace

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(int axis, const Rect& self, const Rect& inner) {
    const auto& children = Children();
    const int cross = 1 - axis;
    const glm::vec2 room = glm::max(inner.Size(), glm::vec2(0.0f));
    const glm::vec2 parentSize = self.Size();
    const auto n = static_cast<float>(children.size());
    const float share = std::max(0.0f, (room[axis] - _spacing * (n - 1.0f)) / n);

    float total = 0.0f;
    for (const RectTransform* c : children) {
        const glm::vec2 size = CurrentSize(*c, parentSize);
        total += Expand(axis) ? (Control(axis) ? share : std::max(share, size[axis])) : size[axis];
    }
    total += _spacing * (n - 1.0f);
    const TextAnchor align = ChildAlignment();
    // Content larger than the room overflows on both sides as the alignment says.
    float pos = (room[axis] - total) * Lead(align, axis);

    for (RectTransform* c : children) {
        glm::vec2 size = CurrentSize(*c, parentSize);
        float slot = size[axis];
        if (Expand(axis)) {
            if (Control(axis))
                size[axis] = slot = share;
            else
                slot = std::max(share, size[axis]);
        }
        if (Control(cross)) size[cross] = room[cross];
        // Offsets in layout order (x right, y down) from the inner rectangle's top left.
        glm::vec2 offset(0.0f);
        offset[axis] = pos + (slot - size[axis]) * Lead(align, axis);
        offset[cross] = (room[cross] - size[cross]) * Lead(align, cross);
        const glm::vec2 topLeft(inner.min.x + offset.x, inner.max.y - offset.y);
        Place(*c, self, Rect{{topLeft.x, topLeft.y - size.y}, {topLeft.x + size.x, topLeft.y}});
        pos += slot + _spacing;
    }
}

}  // namespace engine::ui
