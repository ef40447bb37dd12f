/*
 * Keeps one number within a range and shows it through anchors. The setters, range changes and
 * loading all meet in Set, which clamps, stores, moves the visuals and only then may raise the
 * event. Pointer input joins the same path: a screen point becomes a fraction of the track, then a
 * value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::ClampValue(float v) const {
    if (!std::isfinite(v)) v = _min;
    // The ends are ordered first because std::clamp needs low <= high and the range may run
    // backwards.
    v = std::clamp(v, std::min(_min, _max), std::max(_min, _max));
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    if (_wholeNumbers) v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // The visuals still refresh, since the range may have moved around an unchanged value: 5 sits
    // at 0.5 in 0..10 but at 0.25 in 0..20.
    if (v == _value) {
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    _min = v;
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    _max = v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (_max == _min) return 0.0f;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(_min + (_max - _min) * std::clamp(n, 0.0f, 1.0f)); }

RectTransform& Slider::Track() const {
    for (RectTransform* part : {_handle.Get(), _fill.Get()})
        if (part)
            if (RectTransform* parent = part->ParentRect()) return *parent;
    RectTransform* own = GetObject().GetComponent<RectTransform>();
    if (!own) own = GetObject().AddComponent<RectTransform>();
    return *own;
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    RectTransform& track = Track();
    glm::vec2 local;
    if (!track.ScreenPointToLocal(screenPoint, local)) return;
    const Rect r = track.LocalRect();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float length = r.max[axis] - r.min[axis];
    if (length <= 0.0f) return;
    float n = std::clamp((local[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    // On a track from -50 to 150, a point at 100 gives 0.75, or 0.25 once reversed.
    if (_direction == Direction::RightToLeft || _direction == Direction::TopToBottom) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractableNow()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractableNow()) SetFromPointer(e.position);
}

// Loaded values obey the range as set ones do; authoring raises no change.
void Slider::OnCreate() {
    Selectable::OnCreate();
    SetValueWithoutNotify(_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = _fill.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        if (reversed)
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handle.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // Equal anchors on this axis pin the handle to one point: n = 0.25 reversed gives 0.75,
        // where the fill's low edge also lies.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

}  // namespace engine::ui
