#pragma once
// One run of the game in phases, so that a platform whose own loop calls each frame (a browser's
// animation frame) runs it as RunGame does: Start everything up to the first frame, Frame until
// it says the run is over, then Finish.
#include "app/footfall/Application.h"
#include "app/footfall/Options.h"

#include <memory>

namespace footfall {

class GameRun {
public:
    // What the platform's loop asks of a run beyond the options.
    struct Platform {
        // The platform's loop waits for the display itself (a browser's animation frame): the
        // run measures the time between frames instead of pacing them.
        bool pacedOutside = false;
    };

    // Opens the store, the window, the services and the first scene. On failure returns nullptr
    // with the message on stderr and the exit code in exitCode.
    static std::unique_ptr<GameRun> Start(const Options& options, FrameScript* script, int& exitCode);
    static std::unique_ptr<GameRun> Start(const Options& options, FrameScript* script, const Platform& platform,
                                          int& exitCode);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Runs one frame. False once the run is over: its frames are done, the script or a quit ended
    // it, or it failed (Finish then returns the failure's code).
    bool Frame();
    // Checks and logs the run's end; returns the process exit code. Call once, after Frame said
    // false (or to end a run early).
    int Finish();

private:
    struct State;
    explicit GameRun(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace footfall
