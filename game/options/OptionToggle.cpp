/*
 * Keeps a toggle and an option in step both ways: a click is written to the option, and the
 * option's notification updates the view.
 */
#include "game/options/OptionToggle.h"

#include "engine/core/Object.h"

namespace game::options {

void OptionToggle::RefreshView() {
    // Should SetIsOn report the change back, the option ignores the equal value, so no loop forms.
    if (toggle) toggle->SetIsOn(Value());
}

void OptionToggle::OnValueChangedCallback(bool value) { Value(value); }

void OptionToggle::OnCreate() {
    _binding = engine::Subscription::Make<&OptionToggle::RefreshView>(Binding(), this);
    // Without a toggle there is nothing to listen to, and RefreshView does nothing.
    if (toggle) _changed = toggle->onValueChanged.Subscribe<&OptionToggle::OnValueChangedCallback>(this);
    RefreshView();
}

void OptionToggle::OnDestroy() {
    _binding.Reset();
    _changed.Reset();
}

void OptionToggle::OnReset() { toggle = GetObject().GetComponent<engine::ui::Toggle>(); }

}  // namespace game::options
