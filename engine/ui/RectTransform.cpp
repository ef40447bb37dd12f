/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle around the pivot plus a
 * matrix to canvas units. Resolve climbs the parent chain recursively, and ResolveUnder does the
 * arithmetic for one level. The bounds, corner and hit-test methods all start from Resolve, so
 * each call walks the chain again. Multiplying canvas units by the scale factor gives screen
 * pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <glm/common.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

glm::mat3 Translation(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// Local coordinates have the pivot at the origin: size 100x40 with pivot (0.5, 0.5) gives
// (-50,-20)..(50,20).
Rect PivotRect(glm::vec2 size, glm::vec2 pivot) { return {-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }

}  // namespace

void RectTransform::Stretch() {
    _anchorMin = glm::vec2(0.0f);
    _anchorMax = glm::vec2(1.0f);
    _anchoredPosition = glm::vec2(0.0f);
    _sizeDelta = glm::vec2(0.0f);
}

// Inverts the size formula in ResolveUnder. With a parent 200 wide and anchors at 0 and 1, asking
// for 150 stores -50. Without a parent rectangle the size is stored as it is. The result holds for
// the parent's present size; stretched anchors make it follow later parent changes.
void RectTransform::SetSize(glm::vec2 size) {
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    _sizeDelta = size - (_anchorMax - _anchorMin) * parentSize;
}

RectTransform* RectTransform::Of(const Object& object) {
    // The cast relies on the UiRect kind being carried by RectTransform components; a null result
    // stays null.
    return static_cast<RectTransform*>(object.ComponentOfKind(ComponentKind::UiRect));
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* p = GetTransform().Parent();
    return p ? Of(p->GetObject()) : nullptr;
}

RectTransform::Resolved RectTransform::Resolve() const {
    Resolved parent;
    bool hasParent = false;
    if (const RectTransform* p = ParentRect()) {
        parent = p->Resolve();
        hasParent = true;
        // A canvas found above wins, so a Canvas on this element is then ignored and the element
        // is placed like an ordinary child.
        if (parent.canvas) return ResolveUnder(parent);
    }
    // The topmost canvas takes its size from CanvasSize; its own anchors, offsets, rotation and
    // scale play no part. The translation puts its bottom left corner at canvas (0,0), whatever
    // the pivot.
    if (Canvas* c = GetObject().GetComponent<Canvas>()) {
        const glm::vec2 size = c->CanvasSize();
        Resolved r;
        r.canvas = c;
        r.scaleFactor = c->ScaleFactor();
        r.localRect = PivotRect(size, _pivot);
        r.canvasMatrix = Translation(_pivot * size);
        return r;
    }
    if (!hasParent) parent = Resolved{};
    return ResolveUnder(parent);
}

RectTransform::Resolved RectTransform::ResolveUnder(const Resolved& parent) const {
    const glm::vec2 parentSize = parent.localRect.Size();
    const glm::vec2 size = _sizeDelta + (_anchorMax - _anchorMin) * parentSize;
    // For a parent spanning -100..100 with anchors 0.25 and 0.75 and pivot 0.5, the reference is x
    // = -100 + 200 * 0.5 = 0.
    const glm::vec2 reference = parent.localRect.min + parentSize * glm::mix(_anchorMin, _anchorMax, _pivot);
    const glm::vec2 pivotPosition = reference + _anchoredPosition;

    const Transform& t = GetTransform();
    const glm::quat& q = t.LocalRotation();
    const glm::vec3& s = t.LocalScale();
    glm::mat3 local(1.0f);
    // An unrotated element needs only its scale on the diagonal, which skips the quaternion
    // products.
    if (q == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        local[0] = glm::vec3(s.x, 0.0f, 0.0f);
        local[1] = glm::vec3(0.0f, s.y, 0.0f);
    } else {
        // Dropping z projects the turned axis onto the canvas plane, so a tilt about x or y shows
        // as foreshortening.
        local[0] = glm::vec3(glm::vec2(q * glm::vec3(s.x, 0.0f, 0.0f)), 0.0f);
        local[1] = glm::vec3(glm::vec2(q * glm::vec3(0.0f, s.y, 0.0f)), 0.0f);
    }
    // The translation is the pivot's position, so rotation and scale act around the pivot.
    local[2] = glm::vec3(pivotPosition, 1.0f);

    Resolved r;
    r.canvas = parent.canvas;
    r.scaleFactor = parent.scaleFactor;
    r.localRect = PivotRect(size, _pivot);
    r.canvasMatrix = parent.canvasMatrix * local;
    return r;
}

Rect RectTransform::CanvasRect() const {
    const Resolved r = Resolve();
    const Rect& l = r.localRect;
    // All four corners are needed because a rotation can make each of them an extreme: a 100x100
    // square turned by 45 degrees has bounds about 141 wide.
    const glm::vec2 c[4] = {Apply(r.canvasMatrix, l.min), Apply(r.canvasMatrix, {l.min.x, l.max.y}),
                            Apply(r.canvasMatrix, l.max), Apply(r.canvasMatrix, {l.max.x, l.min.y})};
    Rect out{c[0], c[0]};
    for (const glm::vec2& p : c) {
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

Rect RectTransform::ScreenRect() const {
    const float s = Resolve().scaleFactor;
    const Rect c = CanvasRect();
    return {c.min * s, c.max * s};
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    const Resolved r = Resolve();
    const Rect& l = r.localRect;
    const float s = r.scaleFactor;
    return {Apply(r.canvasMatrix, l.min) * s, Apply(r.canvasMatrix, {l.min.x, l.max.y}) * s,
            Apply(r.canvasMatrix, l.max) * s, Apply(r.canvasMatrix, {l.max.x, l.min.y}) * s};
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    const Resolved r = Resolve();
    glm::mat3 screen = r.canvasMatrix;
    // Scales the whole map to pixels, translation included, while the last element stays 1 so the
    // matrix remains affine.
    screen[0] *= r.scaleFactor;
    screen[1] *= r.scaleFactor;
    screen[2] = glm::vec3(glm::vec2(screen[2]) * r.scaleFactor, 1.0f);
    const float det = screen[0][0] * screen[1][1] - screen[0][1] * screen[1][0];
    // A collapsed or non-finite matrix has no usable inverse; `local` is left unwritten then.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    local = Apply(glm::inverse(screen), screenPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    // The short circuit matters: `local` is uninitialised when the conversion fails.
    return ScreenPointToLocal(screenPoint, local) && LocalRect().Contains(local);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, glm::vec2& local) {
    return rect.ScreenPointToLocal(screenPoint, local);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint) {
    return rect.ContainsScreenPoint(screenPoint);
}

}  // namespace engine::ui
