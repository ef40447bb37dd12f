/*
 * Answers from the attached window when there is one, otherwise from the stored values. The
 * setters store even while a window is attached, and those values show once it is detached.
 */
#include "engine/render/Screen.h"

#include "engine/render/Window.h"

namespace engine::render {

glm::ivec2 Screen::Resolution() { return _window ? _window->DrawableSize() : _resolution; }

int Screen::RefreshRate() {
    const int hz = _window ? _window->CurrentDisplayMode().refreshRate : _refreshRate;
    // Zero or negative rates from either source read as 60.
    return hz > 0 ? hz : 60;
}

void Screen::Attach(const Window* window) { _window = window; }
void Screen::SetResolution(glm::ivec2 pixels) { _resolution = pixels; }
void Screen::SetRefreshRate(int hertz) { _refreshRate = hertz; }

void Screen::ResetForTests() {
    _window = nullptr;
    _resolution = {1280, 720};
    _refreshRate = 60;
}

}  // namespace engine::render
