#pragma once
// LayoutGroup: places the direct children of its object that are active and have a
// RectTransform, in child order, inside its own rectangle less the padding. It drives their
// anchors (top left), anchored positions and, where it controls sizes, size deltas.
// A live group lays out during every UI pass (before event dispatch and before drawing), so
// added, removed, reordered or toggled children are placed on the next pass; it also lays out at
// once when it becomes enabled. A disabled group leaves its children where they are.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

#include <vector>

namespace engine::ui {

struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

    static void Describe(engine::data::Fields<Padding>& f);
};

class LayoutGroup : public Component {
public:
    LayoutGroup() : Component(ComponentKind::UiLayoutGroup) {}
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(const Padding& p) { _padding = p; }
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a) { _alignment = a; }

    // Lays out for an already resolved placement of the group's own rectangle.
    void Apply(const RectTransform::Resolved& self);
    // Resolves the group's rectangle and lays out now.
    void LayoutNow();

    void OnCreate() override;
    void OnEnable() override;

    static void Describe(engine::data::Fields<LayoutGroup>& f);

protected:
    // Children to place, in order (filled before Arrange).
    const std::vector<RectTransform*>& Children() const { return _children; }
    // Sizes of the children as they stand under a parent rectangle of this size.
    static glm::vec2 CurrentSize(const RectTransform& child, glm::vec2 parentSize);
    // Puts a child on `target`, a rectangle in the group's local space (from its pivot).
    static void Place(RectTransform& child, const Rect& parentRect, const Rect& target);
    virtual void Arrange(const Rect& self, const Rect& inner) = 0;

private:
    std::vector<RectTransform*> _children;
    Padding _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
};

}  // namespace engine::ui
