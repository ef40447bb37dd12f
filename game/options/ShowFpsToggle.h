#pragma once
// The ShowFps option (the frame-rate display) on a Toggle.
#include "game/options/OptionToggle.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class ShowFpsToggle final : public OptionToggle {
public:
    bool Value() const override { return OptionsManager::ShowFps(); }
    void Value(bool value) override { OptionsManager::ShowFps(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedShowFps(); }

    static void Describe(engine::data::Fields<ShowFpsToggle>& f) { f.Base<OptionToggle>(); }
};

}  // namespace game::options
