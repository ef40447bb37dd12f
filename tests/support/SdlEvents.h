#pragma once
// Pushes an SDL event into the queue the game reads, as the keyboard, mouse or a finger would.
#include <SDL2/SDL.h>

namespace test {

inline void PushSdlEvent(SDL_Event e) { SDL_PushEvent(&e); }

}  // namespace test
