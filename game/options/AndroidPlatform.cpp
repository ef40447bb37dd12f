/*
 * Asks the vibrator service what the device can do and then sends the richest pulse it supports,
 * or none at all.
 */
#include "game/options/AndroidPlatform.h"

#include "engine/services/Services.h"

namespace game::options {

void AndroidPlatform::Vibrate(std::int64_t time, int force) {
    engine::services::VibratorService& vibrator = engine::services::Services::Vibrator();
    if (!vibrator.HasVibrator()) return;
    if (vibrator.HasAmplitudeControl())
        vibrator.Pulse(time, force);
    else
        vibrator.Vibrate(25);
}

}  // namespace game::options
