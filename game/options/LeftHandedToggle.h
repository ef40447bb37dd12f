/*
 * Connects the shared toggle logic to the left-handed option, with OptionsManager as the only
 * holder of the value.
 */
#pragma once
// The LeftHanded option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class LeftHandedToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::LeftHanded(); }
    // Writing the value already in force stores nothing and raises nothing, so other toggles are
    // not refreshed.
    void Value(bool value) override { OptionsManager::LeftHanded(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedLeftHanded(); }

    static void Describe(engine::data::Fields<LeftHandedToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
