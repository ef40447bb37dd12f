/*
 * Connects the shared toggle logic to the music option; the value lives in OptionsManager, not
 * here.
 */
#pragma once
// The MusicEnabled option on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class MusicToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::MusicEnabled(); }
    // The change reaches audio sources through the same notification, which MusicEnabledObserver
    // follows, so nothing more is needed here.
    void Value(bool value) override { OptionsManager::MusicEnabled(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedMusicEnabled(); }

    static void Describe(engine::data::Fields<MusicToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
