/*
 * Keeps a slider and an option in step both ways: the player's change is written to the option,
 * whose notification refreshes the view.
 */
#include "game/options/OptionSlider.h"

#include "engine/core/Object.h"

namespace game::options {

void OptionSlider::RefreshView() {
    if (slider) slider->SetValue(Value());
}

void OptionSlider::OnValueChangedCallback(float value) { Value(value); }

void OptionSlider::OnCreate() {
    // Binding and Value are pure virtual, so this cannot move into the base constructor.
    _binding = engine::Subscription::Make<&OptionSlider::RefreshView>(Binding(), this);
    if (slider) _changed = slider->onValueChanged.Subscribe<&OptionSlider::OnValueChangedCallback>(this);
    RefreshView();
}

void OptionSlider::OnDestroy() {
    // Both subscriptions point at this object and must end with it.
    _binding.Reset();
    _changed.Reset();
}

void OptionSlider::OnReset() { slider = GetObject().GetComponent<engine::ui::Slider>(); }

}  // namespace game::options
