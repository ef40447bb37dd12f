/*
 * Connects the shared slider logic to the camera sensitivity option; reads, writes and
 * notifications go to OptionsManager, so the class keeps no state of its own.
 */
#pragma once
// The CameraSensitivity option on a Slider.
#include "game/options/OptionSlider.h"
#include "game/options/OptionsManager.h"

namespace game::options {

class CameraSensitivitySlider final : public OptionSlider {
public:
    float Value() const override { return OptionsManager::CameraSensitivity(); }
    // The option ignores a non-finite or unchanged value, and then no notification follows.
    void Value(float value) override { OptionsManager::CameraSensitivity(value); }
    engine::Notification<>& Binding() const override { return OptionsManager::OnChangedCameraSensitivity(); }

    static void Describe(engine::data::Fields<CameraSensitivitySlider>& f) { f.Base<OptionSlider>(); }
};

}  // namespace game::options
