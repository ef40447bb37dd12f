/*
 * Gives game code static access to the current world's TimeState; every call goes through State(),
 * and World::Require() aborts when there is no current world.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

TimeState& Time::State() { return World::Require().TimeData(); }

float Time::Delta() {
    const TimeState& t = State();
    return t.inPhysicsStep ? t.fixedDelta : t.delta;
}
float Time::UnscaledDelta() { return State().unscaledDelta; }
float Time::FixedDelta() { return State().fixedDelta; }
// A step of zero or less is ignored, because the physics loop in World::Frame advances by this
// step and would not end with zero.
void Time::SetFixedDelta(float step) {
    if (step > 0.0f) State().fixedDelta = step;
}
float Time::Scale() { return State().timeScale; }
void Time::SetScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::Now() { return static_cast<float>(State().clock); }
float Time::UnscaledNow() { return static_cast<float>(State().unscaledClock); }
float Time::FixedNow() { return static_cast<float>(State().fixedClock); }
float Time::MaximumDelta() { return State().maximumDelta; }
std::uint64_t Time::FrameCount() { return State().frameCount; }
bool Time::InPhysicsStep() { return State().inPhysicsStep; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

}  // namespace engine
