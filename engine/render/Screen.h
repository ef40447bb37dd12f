#pragma once
// The display the game shows on, as the game sees it: its current resolution in pixels and its
// refresh rate. On a desktop the "display" is the game's window, so that a window of any shape
// lays the interface out as a phone of that shape would: the resolution is the window's drawable
// size, read live, so a resize shows on the next read. Without a window (headless runs, tests) it
// is the size last set, 1280 × 720 at 60 Hz to begin with.
#include <glm/vec2.hpp>

namespace engine::render {

class Window;

class Screen {
public:
    static glm::ivec2 Resolution();
    static int Width() { return Resolution().x; }
    static int Height() { return Resolution().y; }
    // Hz of the display's current mode; 60 when the display does not say.
    static int RefreshRate();

    // Reads follow this window from now on (null: back to the set values). Not owned; detach
    // before the window goes.
    static void Attach(const Window* window);
    static void SetResolution(glm::ivec2 pixels);
    static void SetRefreshRate(int hertz);
    static void ResetForTests();

private:
    static inline const Window* _window = nullptr;
    static inline glm::ivec2 _resolution{1280, 720};
    static inline int _refreshRate = 60;
};

}  // namespace engine::render
