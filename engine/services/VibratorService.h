#pragma once
// The device vibrator: whether there is one, whether it takes a strength, and two kinds of pulse.
//   HasVibrator()              something can vibrate now (a phone's motor, a pad with rumble)
//   HasAmplitudeControl()      Pulse honours its amplitude
//   Pulse(ms, amplitude)       one shot of ms milliseconds at amplitude 1 (weakest) … 255
//   Vibrate(ms)                a plain pulse of ms milliseconds at the device's own strength
// Both return whether a vibrator took the pulse; without one they do nothing. A duration that is
// not positive or an amplitude outside 1…255 is the caller's mistake, refused as the device's own
// service refuses it: by throwing std::invalid_argument (see CheckPulse).
#include <cstdint>

namespace engine::services {

class VibratorService {
public:
    virtual ~VibratorService() = default;
    virtual bool HasVibrator() = 0;
    virtual bool HasAmplitudeControl() = 0;
    virtual bool Pulse(std::int64_t milliseconds, int amplitude) = 0;
    virtual bool Vibrate(std::int64_t milliseconds) = 0;

    static constexpr int kMinAmplitude = 1;
    static constexpr int kMaxAmplitude = 255;

protected:
    // Throw std::invalid_argument for a duration <= 0 or an amplitude outside 1…255.
    static void CheckPulse(std::int64_t milliseconds);
    static void CheckPulse(std::int64_t milliseconds, int amplitude);
};

}  // namespace engine::services
