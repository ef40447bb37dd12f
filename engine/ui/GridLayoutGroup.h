#pragma once
// Children in a grid of equal cells (each child gets the cell size), filled row by row from the
// start corner (or column by column), with spacing between cells. The column count is fixed,
// follows from a fixed row count, or (flexible) is as many cells as fit the width. The occupied
// block is aligned by the child alignment.
#include "engine/data/EnumNames.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 CellSize() const { return _cell; }
    void SetCellSize(glm::vec2 s) { _cell = s; }
    glm::vec2 Spacing() const { return _spacing; }
    void SetSpacing(glm::vec2 s) { _spacing = s; }
    Corner StartCorner() const { return _corner; }
    void SetStartCorner(Corner c) { _corner = c; }
    Axis StartAxis() const { return _axis; }
    void SetStartAxis(Axis a) { _axis = a; }
    Constraint GetConstraint() const { return _constraint; }
    int ConstraintCount() const { return _count; }
    // The count is at least 1.
    void SetConstraint(Constraint c, int count = 2);

    void OnCreate() override;

    static void Describe(engine::data::Fields<GridLayoutGroup>& f);

protected:
    void Arrange(const Rect& self, const Rect& inner) override;

private:
    glm::vec2 _cell{100.0f};
    glm::vec2 _spacing{0.0f};
    Corner _corner = Corner::UpperLeft;
    Axis _axis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _count = 2;
};
FOOTFALL_ENUM_NAMES(GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
FOOTFALL_ENUM_NAMES(GridLayoutGroup::Axis, Horizontal, Vertical)
FOOTFALL_ENUM_NAMES(GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount)

}  // namespace engine::ui
