/*
 * Connects the shared toggle logic to the mouse look option, leaving storage and the default to
 * OptionsManager.
 */
#pragma once
// The MouseLook option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class MouseLookToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::MouseLook(); }
    void Value(bool value) override { OptionsManager::MouseLook(value); }
    // Must be the notification that the setter above raises, or the toggle would miss changes made
    // elsewhere.
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedMouseLook(); }

    static void Describe(engine::data::Fields<MouseLookToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
