#pragma once
// Frame and physics time of the running world.
// The frame step is the real step capped at MaximumDelta, then multiplied by the time scale; a
// change of scale applies from the next frame. Physics steps of FixedDelta are taken while the
// fixed clock trails the game clock, so a scale of 0 freezes both scaled time and physics.
// Inside a physics step Delta() reads the fixed step.
// Play reads no clock of its own: every timer, routine wait and physics step counts this time,
// which comes only from the step handed to World::Frame. Headless runs hand a fixed step, so a
// headless play is a function of its seed and its input, whatever the machine's load. Real time
// stays with presentation (frame pacing, frame statistics, a windowed advertisement's delay).
#include <cstdint>

namespace engine {

struct TimeState {
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    float timeScale = 1.0f;
    float delta = 0.0f;           // scaled step of this frame
    float unscaledDelta = 0.0f;   // capped real step of this frame
    double clock = 0.0;           // scaled game clock
    double unscaledClock = 0.0;
    double fixedClock = 0.0;
    std::uint64_t frameCount = 0;
    bool inPhysicsStep = false;
    int targetFrameRate = -1;     // -1: no cap (vsync or headless fixed delta decide)
};

// Static reading of the current world's time, as game code expects it.
class Time {
public:
    static float Delta();           // fixed step inside a physics step
    static float UnscaledDelta();
    static float FixedDelta();
    static void SetFixedDelta(float step);
    static float Scale();
    static void SetScale(float scale);
    static float Now();             // scaled clock, seconds
    static float UnscaledNow();
    static float FixedNow();
    static float MaximumDelta();
    static std::uint64_t FrameCount();
    static bool InPhysicsStep();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static TimeState& State();
};

}  // namespace engine
