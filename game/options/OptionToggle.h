#pragma once
// OptionToggle: a toggle that shows one on/off option and writes the player's changes back.
// When created it binds RefreshView to the option's notification, listens to the toggle's value
// changes and shows the current value; so every live toggle of an option follows it, wherever
// it was changed. Concrete toggles name the option (Value) and its notification (Binding).
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Toggle.h"

namespace game::options {

class OptionToggle : public engine::Component {
public:
    engine::Ref<engine::ui::Toggle> toggle;

    virtual bool Value() const = 0;
    virtual void Value(bool value) = 0;
    virtual engine::Notification<>& Binding() const = 0;
    virtual void RefreshView();
    virtual void OnValueChangedCallback(bool value);

    void OnCreate() override;
    void OnDestroy() override;
    void OnReset();

    static void Describe(engine::data::Fields<OptionToggle>& f) { f("toggle", &OptionToggle::toggle); }

private:
    engine::Subscription _binding;
    engine::Subscription _changed;
};

}  // namespace game::options
