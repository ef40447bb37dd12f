/*
 * Passes the toggle's reads and writes straight to OptionsManager, keeping no state of its own.
 */
#pragma once
// The VibrationEnabled option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class VibrationToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::VibrationEnabled(); }
    // VibrationManager reads the option at each pulse, so a change applies from the next one.
    void Value(bool value) override { OptionsManager::VibrationEnabled(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedVibrationEnabled(); }

    static void Describe(engine::data::Fields<VibrationToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
