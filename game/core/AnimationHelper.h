#pragma once
// Progress routines: turn elapsed scaled time into a progress value and hand it to a callback
// once per frame. Run them on a component of your own: StartRoutine(AnimationHelper::AnimateLinear(1, cb)).
// The last call always receives the mapping of exactly 1, one frame before the routine ends; a
// paused game (time scale 0) keeps repeating the same value.
#include "engine/core/Routine.h"
#include "engine/data/AnimationCurve.h"

#include <functional>

namespace game::core {

class AnimationHelper {
public:
    using Progress = std::function<void(float)>;
    using Mapping = std::function<float(float)>;

    // An animationTime of 0 or less reports the mapping of 1 once and ends on the next frame.
    static engine::Routine AnimateInternal(float startTime, float animationTime, Progress onProgress, Mapping progressPrepare);
    // The curve is read, not copied: it must outlive the routine (a field of the host component).
    static engine::Routine AnimateWithCurve(float animationTime, Progress onProgress, const engine::data::AnimationCurve& curve);
    static engine::Routine AnimateEaseInOut(float animationTime, Progress onProgress);
    static engine::Routine AnimateEaseInOut(float startTime, float animationTime, Progress onProgress);
    static engine::Routine AnimateLinear(float startTime, float animationTime, Progress onProgress);
    static engine::Routine AnimateLinear(float animationTime, Progress onProgress);
    static float EvaluateEaseInOut(float progress);
};

}  // namespace game::core
