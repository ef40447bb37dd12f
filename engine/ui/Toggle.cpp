/*
 * Holds an on/off state and mirrors it onto a checkmark; clicks go through SetIsOn, which updates
 * state and checkmark before raising the event, so listeners see both settled.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    _isOn = on;
    UpdateCheckmark();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    UpdateCheckmark();
}

void Toggle::SetCheckmark(Graphic* g) {
    _checkmark = g;
    UpdateCheckmark();
}

void Toggle::UpdateCheckmark() {
    Graphic* g = _checkmark.Get();
    // A checkmark that is also the target graphic is left alone, so switching off doesn't hide it.
    if (!g || g == TargetGraphic()) return;
    g->SetEnabled(_isOn);
    // What sits on the checkmark (a switch's knob) shows and hides with it.
    if (Object& mark = g->GetObject(); &mark != &GetObject()) mark.SetActive(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractableNow()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateCheckmark();
}

}  // namespace engine::ui
