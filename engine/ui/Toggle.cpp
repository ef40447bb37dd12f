#include "engine/ui/Toggle.h"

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
    if (Graphic* g = _checkmark.Get(); g && g != TargetGraphic()) g->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractableNow()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateCheckmark();
}

}  // namespace engine::ui
