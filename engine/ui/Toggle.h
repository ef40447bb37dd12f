#pragma once
// Toggle: an on/off switch. A click flips it (while interactable and live); onValueChanged
// carries the new state and is raised only when the state really changes, so setting the value
// it already has raises nothing. The checkmark graphic is enabled, and its object (with what sits
// on it) active, exactly while on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Graphic;

class Toggle final : public Selectable, public PointerClickHandler {
public:
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* Checkmark() const { return _checkmark.Get(); }
    void SetCheckmark(Graphic* g);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;

    static void Describe(engine::data::Fields<Toggle>& f);

private:
    void UpdateCheckmark();
    Ref<Graphic> _checkmark;
    bool _isOn = false;
};

}  // namespace engine::ui
