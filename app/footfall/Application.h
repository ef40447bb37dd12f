#pragma once
// The game process: opens the store, reads the build list, starts the first scene and runs frames.
#include "app/footfall/Options.h"

#include <filesystem>
#include <functional>

namespace engine {
class World;
}

namespace footfall {

// Drives a run from outside, as a person at the device would: called around every frame with
// the frame's number (from 0). Scripted playtests push platform events before a frame and read
// the world after it.
class FrameScript {
public:
    virtual ~FrameScript() = default;
    // Set by RunGame before the first frame and valid until it returns: writes the next drawn
    // frame as a PNG (windowed runs).
    std::function<void(const std::filesystem::path&)> Screenshot;
    virtual void BeforeFrame(int /*frame*/, engine::World& /*world*/) {}
    virtual void AfterFrame(int /*frame*/, engine::World& /*world*/) {}
    // True once the script has seen enough: the run ends after this frame.
    virtual bool Done() const { return false; }
    // After the run, once everything else has been logged.
    virtual void AtExit() {}
};

// Runs a GameRun from start to finish. Returns the process exit code: 0 after the requested frames or a quit, non-zero with a message
// on stderr for bad content or a scene that cannot start.
int RunGame(const Options& options, FrameScript* script = nullptr);

}  // namespace footfall
