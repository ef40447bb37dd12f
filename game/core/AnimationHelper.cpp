/*
 * Drives timed progress callbacks as coroutines. The other routines differ only in the start time
 * and the mapping they pass on; each ends up in AnimateInternal, which owns the timer, divides it
 * by the duration and calls back once per frame.
 */
#include "game/core/AnimationHelper.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace game::core {
namespace {
const engine::data::AnimationCurve& EaseInOut() {
    // Built on the first call and shared by every later one.
    static const engine::data::AnimationCurve curve = engine::data::AnimationCurve::EaseInOut();
    return curve;
}
}  // namespace

float AnimationHelper::EvaluateEaseInOut(float progress) { return EaseInOut().Evaluate(progress); }

engine::Routine AnimationHelper::AnimateInternal(float startTime, float animationTime, Progress onProgress,
                                                 Mapping progressPrepare) {
    if (animationTime <= 0.0f) {
        // No duration: already at the end (the plain ratio would be 0/0).
        if (onProgress) onProgress(progressPrepare(1.0f));
        co_await engine::NextFrame{};
        co_return;
    }
    // startTime is in the unit of animationTime, not a progress: 0.5 of 2 begins at 0.25. It is
    // not clamped here, so 3 of 2 first hands 1.5 to the mapping.
    float timer = startTime;
    if (onProgress) onProgress(progressPrepare(startTime / animationTime));
    co_await engine::NextFrame{};
    while (timer != animationTime) {
        // The clamp lands the timer on animationTime itself, which is what lets the exact != test
        // end the loop: at 0.9 of 1, a step of 0.25 gives 1 and not 1.15.
        timer = std::clamp(timer + engine::Time::Delta(), 0.0f, animationTime);
        if (onProgress) onProgress(progressPrepare(timer / animationTime));
        co_await engine::NextFrame{};
    }
}

engine::Routine AnimationHelper::AnimateWithCurve(float animationTime, Progress onProgress,
                                                  const engine::data::AnimationCurve& curve) {
    co_await AnimateInternal(0.0f, animationTime, std::move(onProgress),
                             [&curve](float p) { return curve.Evaluate(p); });
}

engine::Routine AnimationHelper::AnimateEaseInOut(float animationTime, Progress onProgress) {
    co_await AnimateInternal(0.0f, animationTime, std::move(onProgress), EvaluateEaseInOut);
}

engine::Routine AnimationHelper::AnimateEaseInOut(float startTime, float animationTime, Progress onProgress) {
    co_await AnimateInternal(startTime, animationTime, std::move(onProgress), EvaluateEaseInOut);
}

engine::Routine AnimationHelper::AnimateLinear(float startTime, float animationTime, Progress onProgress) {
    co_await AnimateInternal(startTime, animationTime, std::move(onProgress), [](float p) { return p; });
}

engine::Routine AnimationHelper::AnimateLinear(float animationTime, Progress onProgress) {
    co_await AnimateLinear(0.0f, animationTime, std::move(onProgress));
}

}  // namespace game::core
