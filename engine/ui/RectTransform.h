#pragma once
// RectTransform: where a UI element sits, as a component next to the object's engine::Transform.
// The rectangle is placed inside the parent object's rectangle (the screen for a root Canvas; an
// element whose parent object has no RectTransform belongs to no canvas and is not drawn):
// - the anchors are fractions of the parent rectangle; the anchor reference point is the pivot's
//   lerp between anchor min and anchor max;
// - the anchored position is the pivot's offset from that reference point, in canvas units;
// - the size delta is the size minus the distance between the anchors (the size itself when the
//   anchors coincide).
// The engine::Transform contributes only its local rotation and scale (applied around the pivot;
// a rotation about z turns the element); its local position is not used by the UI.
//
// Resolved values (LocalRect, CanvasMatrix, ScreenRect...) are computed fresh from the fields up
// the parent chain whenever asked, so they are right after any write. Layout groups write their
// children's fields during the UI pass (UiSystem), before event dispatch and before drawing.
// Canvas units: one unit is scale-factor pixels (CanvasScaler); screen space is pixels with the
// origin at the bottom left.
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/ui/Rect.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <array>

namespace engine::ui {

class Canvas;

class RectTransform final : public Component {
public:
    RectTransform() : Component(ComponentKind::UiRect) {}
    const glm::vec2& AnchorMin() const { return _anchorMin; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    const glm::vec2& Pivot() const { return _pivot; }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 v) { _anchorMin = v; }
    void SetAnchorMax(glm::vec2 v) { _anchorMax = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { _anchorMin = min; _anchorMax = max; }
    void SetPivot(glm::vec2 v) { _pivot = v; }
    void SetAnchoredPosition(glm::vec2 v) { _anchoredPosition = v; }
    void SetSizeDelta(glm::vec2 v) { _sizeDelta = v; }
    // Anchors at both corners of the parent and no offsets: the element fills its parent.
    void Stretch();
    // Keeps the anchors and the pivot; sets the size delta so the size becomes `size`.
    void SetSize(glm::vec2 size);

    // One resolved placement.
    struct Resolved {
        glm::mat3 canvasMatrix{1.0f};  // local units (from the pivot) to canvas units
        Rect localRect;                // relative to the pivot, local units
        float scaleFactor = 1.0f;      // pixels per canvas unit
        Canvas* canvas = nullptr;      // the root canvas above (or on) this element; null when none
    };
    Resolved Resolve() const;
    // Child placement under an already resolved parent (the UI pass walks down with this).
    Resolved ResolveUnder(const Resolved& parent) const;

    Rect LocalRect() const { return Resolve().localRect; }
    glm::vec2 Size() const { return Resolve().localRect.Size(); }
    glm::mat3 CanvasMatrix() const { return Resolve().canvasMatrix; }
    // Bounds in canvas units / screen pixels (the exact rectangle when unrotated).
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // Corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<glm::vec2, 4> ScreenCorners() const;
    Canvas* GetCanvas() const { return Resolve().canvas; }
    RectTransform* ParentRect() const;
    // The object's RectTransform, found without a cast (the UI pass asks for every element).
    static RectTransform* Of(const Object& object);

    // Screen point (pixels) to local units from the pivot. An overlay canvas needs no camera;
    // false only when the element is degenerate (zero scale). Success says nothing about inside.
    bool ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    // Whether the screen point lies in the rectangle (min <= p < max in local space).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // Filled by the UI pass; valid for the frame it names.
    const Resolved& PassResult() const { return _pass; }
    std::uint64_t PassFrame() const { return _passFrame; }
    void StorePass(const Resolved& r, std::uint64_t frame) { _pass = r; _passFrame = frame; }

    static void Describe(engine::data::Fields<RectTransform>& f);

private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    Resolved _pass;
    std::uint64_t _passFrame = ~0ull;
};

// Helpers that work on any element.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint);

}  // namespace engine::ui
