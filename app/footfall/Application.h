#pragma once
// The game process: opens the store, reads the build list, starts the first scene and runs frames.
#include "app/footfall/Options.h"

namespace footfall {

// Returns the process exit code: 0 after the requested frames or a quit, non-zero with a message
// on stderr for bad content or a scene that cannot start.
int RunGame(const Options& options);

}  // namespace footfall
