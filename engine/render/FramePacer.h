#pragma once
// FramePacer: holds a windowed game to its frame rate. The rate is the target frame rate when one
// is set, capped by the display's refresh rate; without a target it is the refresh rate (60 Hz
// when the display does not say). With vertical sync working the swap already waits, so the pacer
// only sleeps when frames come much faster than the rate (a vsync the driver ignores, as under a
// virtual display) or when the target is below the refresh rate.
#include <chrono>

namespace engine::render {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static int RateFor(int targetFrameRate, int refreshRate);

    FramePacer() : _last(Clock::now()) {}
    // Call once per frame after presenting. Sleeps as needed and returns the real time since the
    // previous call, in seconds.
    float Pace(int targetFrameRate, int refreshRate, bool vsync);

private:
    Clock::time_point _last;
};

}  // namespace engine::render
