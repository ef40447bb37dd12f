#pragma once
// Whether this process can open a window, for the tests that need one: the game runs headless
// when it cannot, and a test of clicks, keys or a resized window would then fail on a machine
// without a display instead of being skipped.
#include "engine/render/Window.h"

#include <string>

namespace test {

// "" when a window opens on a display (it is closed again at once); otherwise why not.
inline std::string WhyNoWindow() {
    engine::render::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    settings.msaaSamples = 0;
    std::string why;
    if (engine::render::Window::Open(settings, why)) return {};
    return why.empty() ? std::string("no window could be opened") : why;
}

}  // namespace test
