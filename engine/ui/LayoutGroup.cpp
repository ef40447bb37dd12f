/*
 * Gathers the active children that have a RectTransform, shrinks the group's rectangle by the
 * padding and hands both to the subclass's Arrange. The list is rebuilt on each Apply, so pointers
 * from an earlier pass are not reused. Arrange reads it through Children and positions elements
 * with Place.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Object.h"

namespace engine::ui {

void LayoutGroup::Apply(const RectTransform::Resolved& self) {
    _children.clear();
    for (Transform* child : GetTransform().Children()) {
        Object& o = child->GetObject();
        if (!o.ActiveInHierarchy()) continue;
        if (RectTransform* r = RectTransform::Of(o)) _children.push_back(r);
    }
    // Arrange can therefore count on at least one child.
    if (_children.empty()) return;
    const Rect& r = self.localRect;
    Rect inner{{r.min.x + _padding.left, r.min.y + _padding.bottom}, {r.max.x - _padding.right, r.max.y - _padding.top}};
    Arrange(r, inner);
}

void LayoutGroup::LayoutNow() {
    RectTransform* self = GetObject().GetComponent<RectTransform>();
    if (self && IsLive()) Apply(self->Resolve());
}

void LayoutGroup::OnCreate() {
    if (_children.capacity() == 0) _children.reserve(16);
    if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

void LayoutGroup::OnEnable() { LayoutNow(); }

glm::vec2 LayoutGroup::CurrentSize(const RectTransform& child, glm::vec2 parentSize) {
    return child.SizeDelta() + (child.AnchorMax() - child.AnchorMin()) * parentSize;
}

// Both anchors go to the parent's top left, so the size delta is the size itself. With parent
// (-100,-50)..(100,50), target min (-90,10), size 40x30 and a centred pivot, the anchored position
// is (30,-25).
void LayoutGroup::Place(RectTransform& child, const Rect& parentRect, const Rect& target) {
    const glm::vec2 size = target.Size();
    const glm::vec2 anchor(parentRect.min.x, parentRect.max.y);
    child.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
    child.SetSizeDelta(size);
    child.SetAnchoredPosition(target.min + child.Pivot() * size - anchor);
}

}  // namespace engine::ui
