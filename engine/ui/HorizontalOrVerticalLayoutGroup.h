#pragma once
// Children in one row (horizontal) or one column (vertical, top to bottom) with spacing between
// them. Along the main axis a child keeps its size unless the group controls it and forces
// expansion (equal shares of the room); forcing expansion without control gives each child an
// equal slot and aligns it in the slot. Across, a controlled child fills the room, otherwise it
// keeps its size and is aligned. The row as a whole is aligned by the child alignment.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float s) { _spacing = s; }
    bool ChildControlWidth() const { return _controlWidth; }
    bool ChildControlHeight() const { return _controlHeight; }
    void SetChildControlWidth(bool on) { _controlWidth = on; }
    void SetChildControlHeight(bool on) { _controlHeight = on; }
    bool ChildForceExpandWidth() const { return _expandWidth; }
    bool ChildForceExpandHeight() const { return _expandHeight; }
    void SetChildForceExpandWidth(bool on) { _expandWidth = on; }
    void SetChildForceExpandHeight(bool on) { _expandHeight = on; }

    static void Describe(engine::data::Fields<HorizontalOrVerticalLayoutGroup>& f);

protected:
    void ArrangeAlong(int axis, const Rect& self, const Rect& inner);

private:
    // Per axis (0 x, 1 y).
    bool Control(int axis) const { return axis == 0 ? _controlWidth : _controlHeight; }
    bool Expand(int axis) const { return axis == 0 ? _expandWidth : _expandHeight; }

    float _spacing = 0.0f;
    bool _controlWidth = false;
    bool _controlHeight = false;
    bool _expandWidth = false;
    bool _expandHeight = false;
};

}  // namespace engine::ui
