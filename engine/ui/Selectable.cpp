/*
 * Counts the pointers holding a widget, derives its state from that count and the interactable
 * flag, and pushes the matching colour to the target graphic. Changes to the state, colours or
 * target end in ApplyTransition, which keeps the tint current.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Selectable::SetInteractable(bool on) {
    // Forgets current presses, so switching back on while a finger is still down shows normal, not
    // pressed.
    if (!on) _pressCount = 0;
    _interactable = on;
    ApplyTransition();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // White clears the tint, so the graphic being replaced does not keep this widget's last
    // colour.
    if (Graphic* old = _target.Get(); old && old != g) old->SetTransitionTint(glm::vec4(1.0f));
    _target = g;
    ApplyTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
    _colors = c;
    ApplyTransition();
}

Selectable::State Selectable::CurrentState() const {
    if (!_interactable) return State::Disabled;
    return _pressCount > 0 ? State::Pressed : State::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* g = _target.Get();
    if (!g) return;
    switch (CurrentState()) {
        case State::Normal: g->SetTransitionTint(_colors.normal); break;
        case State::Pressed: g->SetTransitionTint(_colors.pressed); break;
        case State::Disabled: g->SetTransitionTint(_colors.disabled); break;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractableNow()) return;
    ++_pressCount;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // A release may follow a press that was ignored or already forgotten. A negative count would
    // hide the next press.
    if (_pressCount > 0) --_pressCount;
    ApplyTransition();
}

void Selectable::OnCreate() {
    if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
    // A target that is already set is kept.
    if (!_target) _target = GetObject().GetComponent<Graphic>();
    ApplyTransition();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    _pressCount = 0;
    ApplyTransition();
}

}  // namespace engine::ui
