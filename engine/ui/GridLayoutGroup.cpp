/*
 * Works out how many columns and rows the children need, aligns that block of cells in the inner
 * rectangle and hands each child its cell through Place. Positions are counted x right and y down
 * from the top left, then turned into y-up rectangles at the end.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::SetConstraint(Constraint c, int count) {
    _constraint = c;
    _count = std::max(1, count);
}

// A loaded count obeys the setter's floor.
void GridLayoutGroup::OnCreate() {
    LayoutGroup::OnCreate();
    SetConstraint(_constraint, _count);
}

void GridLayoutGroup::Arrange(const Rect& self, const Rect& inner) {
    const auto& children = Children();
    const int n = static_cast<int>(children.size());
    const glm::vec2 room = glm::max(inner.Size(), glm::vec2(0.0f));
    auto fit = [&](int axis) {
        const float step = _cell[axis] + _spacing[axis];
        // The last cell has no gap after it, so one spacing is added to the room: 320 wide with
        // cell 100 and spacing 10 gives 330 / 110 = 3 cells. The 0.001 keeps such exact fits from
        // rounding down to 2.
        return step > 0.0f ? std::max(1, static_cast<int>(std::floor((room[axis] + _spacing[axis] + 0.001f) / step))) : 1;
    };
    int cols = 1, rows = 1;
    switch (_constraint) {
        case Constraint::FixedColumnCount:
            cols = _count;
            // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
            rows = (n + cols - 1) / cols;
            break;
        case Constraint::FixedRowCount:
            rows = _count;
            cols = (n + rows - 1) / rows;
            break;
        case Constraint::Flexible:
            if (_axis == Axis::Horizontal) {
                cols = fit(0);
                rows = (n + cols - 1) / cols;
            } else {
                rows = fit(1);
                cols = (n + rows - 1) / rows;
            }
            break;
    }
    // Cells actually used on each axis.
    const int usedCols = _axis == Axis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
    // Fixed rows may stay unused: 5 children with 4 fixed rows, filled row by row, give 2 columns
    // and only 3 rows.
    const int usedRows = _axis == Axis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
    const glm::vec2 block(usedCols * _cell.x + (usedCols - 1) * _spacing.x, usedRows * _cell.y + (usedRows - 1) * _spacing.y);
    const TextAnchor a = ChildAlignment();
    const glm::vec2 lead((room.x - block.x) * HorizontalFactor(a), (room.y - block.y) * (1.0f - VerticalFactor(a)));
    const bool flipX = _corner == Corner::UpperRight || _corner == Corner::LowerRight;
    const bool flipY = _corner == Corner::LowerLeft || _corner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int x = _axis == Axis::Horizontal ? i % cols : i / rows;
        int y = _axis == Axis::Horizontal ? i / cols : i % rows;
        // Mirrors within the used cells: of 3 columns, column 0 becomes 2.
        if (flipX) x = usedCols - 1 - x;
        if (flipY) y = usedRows - 1 - y;
        const glm::vec2 offset(lead.x + x * (_cell.x + _spacing.x), lead.y + y * (_cell.y + _spacing.y));
        const glm::vec2 topLeft(inner.min.x + offset.x, inner.max.y - offset.y);
        Place(*children[static_cast<std::size_t>(i)], self,
              Rect{{topLeft.x, topLeft.y - _cell.y}, {topLeft.x + _cell.x, topLeft.y}});
    }
}

}  // namespace engine::ui
