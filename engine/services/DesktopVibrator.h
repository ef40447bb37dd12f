#pragma once
// The vibrator on a desktop: rumble of the attached game controllers. There is a vibrator while a
// pad that can rumble is attached, and rumble takes a strength, so a pulse of amplitude a runs both
// motors of every such pad at a/255 of full strength for its duration; a plain pulse runs them at
// full strength. With no such pad every pulse does nothing.
//
// SDL's game controller subsystem is started with this object (a failure to start it is logged
// once and then reads as no vibrator) and stopped with it. Pads are looked up on every call,
// so a pad plugged in while the game runs is found by the next pulse; the window's event pump keeps
// SDL's list of devices current.
#include "engine/services/VibratorService.h"

#include <memory>

namespace engine::services {

class DesktopVibrator final : public VibratorService {
public:
    DesktopVibrator();
    ~DesktopVibrator() override;
    DesktopVibrator(const DesktopVibrator&) = delete;
    DesktopVibrator& operator=(const DesktopVibrator&) = delete;

    bool HasVibrator() override;
    bool HasAmplitudeControl() override { return true; }
    bool Pulse(std::int64_t milliseconds, int amplitude) override;
    bool Vibrate(std::int64_t milliseconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::services
