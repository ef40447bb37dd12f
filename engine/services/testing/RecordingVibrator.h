#pragma once
// Test implementation: a vibrator that keeps every pulse it takes, in order. Whether it has a
// vibrator and amplitude control is set by the test (both on by default); without a vibrator it
// takes nothing. Arguments are checked as a device checks them.
#include "engine/services/VibratorService.h"

#include <vector>

namespace engine::services::testing {

class RecordingVibrator final : public VibratorService {
public:
    struct Record {
        std::int64_t milliseconds = 0;
        int amplitude = 0;  // 0 for a plain pulse
        friend bool operator==(const Record&, const Record&) = default;
    };

    bool hasVibrator = true;
    bool hasAmplitudeControl = true;

    bool HasVibrator() override { return hasVibrator; }
    bool HasAmplitudeControl() override { return hasAmplitudeControl; }
    bool Pulse(std::int64_t milliseconds, int amplitude) override;
    bool Vibrate(std::int64_t milliseconds) override;

    const std::vector<Record>& Pulses() const { return _pulses; }
    // Pulse and Vibrate calls, taken or not.
    int Requests() const { return _requests; }
    void Clear() {
        _pulses.clear();
        _requests = 0;
    }

private:
    std::vector<Record> _pulses;
    int _requests = 0;
};

}  // namespace engine::services::testing
