/*
 * Both calls count the request before CheckPulse sees the arguments, and record a pulse only when
 * `hasVibrator` is set; a plain pulse is stored with amplitude 0.
 */
#include "engine/services/testing/RecordingVibrator.h"

namespace engine::services::testing {

bool RecordingVibrator::Pulse(std::int64_t milliseconds, int amplitude) {
    ++_requests;
    CheckPulse(milliseconds, amplitude);
    if (!hasVibrator) return false;
    _pulses.push_back({milliseconds, amplitude});
    return true;
}

bool RecordingVibrator::Vibrate(std::int64_t milliseconds) {
    ++_requests;
    CheckPulse(milliseconds);
    if (!hasVibrator) return false;
    _pulses.push_back({milliseconds, 0});
    return true;
}

}  // namespace engine::services::testing
