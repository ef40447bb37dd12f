#pragma once
// OptionSlider: a slider that shows one float option and writes the player's changes back.
// When created it binds RefreshView to the option's notification, listens to the slider's value
// changes and shows the current value; so every live slider of an option follows it, wherever
// it was changed. Concrete sliders name the option (Value) and its notification (Binding).
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Slider.h"

namespace game::options {

class OptionSlider : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> slider;

    virtual float Value() const = 0;
    virtual void Value(float value) = 0;
    virtual engine::Notification<>& Binding() const = 0;
    virtual void RefreshView();
    virtual void OnValueChangedCallback(float value);

    void OnCreate() override;
    void OnDestroy() override;
    void OnReset();

    static void Describe(engine::data::Fields<OptionSlider>& f) { f("slider", &OptionSlider::slider); }

private:
    engine::Subscription _binding;
    engine::Subscription _changed;
};

}  // namespace game::options
