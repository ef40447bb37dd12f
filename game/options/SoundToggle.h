/*
 * Both reads and writes go straight to OptionsManager, so the toggle holds no copy of the setting
 * that could go stale.
 */
#pragma once
// The SoundEnabled option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class SoundToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::SoundEnabled(); }
    void Value(bool value) override { OptionsManager::SoundEnabled(value); }
    // SoundEnabledObserver binds to this same notification.
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedSoundEnabled(); }

    static void Describe(engine::data::Fields<SoundToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
