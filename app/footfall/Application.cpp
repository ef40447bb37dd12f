/*
 * Steps a GameRun until Frame returns false, then returns Finish's exit code, or Start's when no
 * run was made.
 */
#include "app/footfall/Application.h"

#include "app/footfall/GameRun.h"

namespace footfall {

int RunGame(const Options& options, FrameScript* script) {
    int code = 0;
    const std::unique_ptr<GameRun> run = GameRun::Start(options, script, code);
    if (!run) return code;
    while (run->Frame()) {
    }
    return run->Finish();
}

}  // namespace footfall
