/*
 * Validates pulse arguments for the vibrator implementations, throwing before they act on a bad
 * value.
 */
#include "engine/services/VibratorService.h"

#include <stdexcept>
#include <string>

namespace engine::services {

void VibratorService::CheckPulse(std::int64_t milliseconds) {
    if (milliseconds <= 0)
        throw std::invalid_argument("vibration of " + std::to_string(milliseconds) + " ms: the duration must be positive");
}

void VibratorService::CheckPulse(std::int64_t milliseconds, int amplitude) {
    // The duration is checked first, so it is the one reported when both are bad; amplitudes 1 and
    // 255 pass.
    CheckPulse(milliseconds);
    if (amplitude < kMinAmplitude || amplitude > kMaxAmplitude)
        throw std::invalid_argument("vibration amplitude " + std::to_string(amplitude) + " is outside 1…255");
}

}  // namespace engine::services
