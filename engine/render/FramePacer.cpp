/*
 * Works out a frame period from the target and refresh rates, sleeps out what is left of it and
 * reports the time between calls.
 */
#include "engine/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine::render {

int FramePacer::RateFor(int targetFrameRate, int refreshRate) {
    const int refresh = refreshRate > 0 ? refreshRate : 0;
    if (targetFrameRate > 0) return refresh > 0 ? std::min(targetFrameRate, refresh) : targetFrameRate;
    return refresh > 0 ? refresh : 60;
}

float FramePacer::Pace(int targetFrameRate, int refreshRate, bool vsync) {
    const int rate = RateFor(targetFrameRate, refreshRate);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const bool belowRefresh = refreshRate > 0 && targetFrameRate > 0 && targetFrameRate < refreshRate;
    const auto elapsed = Clock::now() - _last;
    // At 60 Hz with vsync the period is about 16.7 ms: a frame taking 16 ms goes straight on, one
    // taking 5 ms sleeps until _last + period.
    if ((!vsync || belowRefresh || elapsed < period / 2) && elapsed < period) std::this_thread::sleep_until(_last + period);
    const Clock::time_point now = Clock::now();
    const float delta = std::chrono::duration<float>(now - _last).count();
    _last = now;
    return delta;
}

}  // namespace engine::render
