/*
 * Connects the shared toggle logic to the invert look option; it keeps no state, so each such
 * toggle shows the one stored value.
 */
#pragma once
// The InvertLook option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class InvertLookToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::InvertLook(); }
    void Value(bool value) override { OptionsManager::InvertLook(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedInvertLook(); }

    // Includes the base's fields, through which content sets the toggle reference.
    static void Describe(engine::data::Fields<InvertLookToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
