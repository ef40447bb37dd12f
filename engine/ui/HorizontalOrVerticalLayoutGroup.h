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
    bool ChildControlWidth() const { return _control[0]; }
    bool ChildControlHeight() const { return _control[1]; }
    void SetChildControlWidth(bool on) { _control[0] = on; }
    void SetChildControlHeight(bool on) { _control[1] = on; }
    bool ChildForceExpandWidth() const { return _expand[0]; }
    bool ChildForceExpandHeight() const { return _expand[1]; }
    void SetChildForceExpandWidth(bool on) { _expand[0] = on; }
    void SetChildForceExpandHeight(bool on) { _expand[1] = on; }

protected:
    void ArrangeAlong(int axis, const Rect& self, const Rect& inner);

private:
    float _spacing = 0.0f;
    bool _control[2] = {false, false};
    bool _expand[2] = {false, false};
};

}  // namespace engine::ui
