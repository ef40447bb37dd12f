/*
 * Opens an SDL window with an OpenGL ES context and wraps later queries and changes to it. Open
 * goes through video start-up, driver check, window and context creation, and then reads the
 * driver's strings; a failure on the way undoes what was started and returns null with a reason.
 * Once the Window object exists, its destructor owns the clean-up.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/render/DriverAllocations.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine::render {
namespace {

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// Must run before SDL_CreateWindow, because SDL chooses the window's pixel format from these
// attributes. The reset clears what an earlier attempt asked for.
void RequestContext(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    const DriverAllocations driverStartUp;
    // Set before video starts, since SDL reads this hint at initialisation.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    // The offscreen driver is accepted when the settings allow it or when SDL_VIDEODRIVER is set
    // in the environment, whatever its value.
    if (offscreen && !settings.allowOffscreen && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to open a window on (only SDL's offscreen driver works here)";
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // With 4 samples asked for, tries 4 and then 0. The window is made anew for the second try
    // because multisampling is part of its pixel format.
    for (int samples : {settings.msaaSamples, 0}) {
        RequestContext(samples);
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) break;
        // Read before the window is destroyed, as further SDL calls may replace the message.
        error = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        // When no multisampling was asked for, the first try already used 0 samples and a second
        // would only repeat it.
        if (samples == 0) break;
    }
    // The loop has destroyed any window that got no context, so only the video subsystem is left
    // to shut down.
    if (!context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "cannot create an OpenGL ES 3.0 window: " + error;
        return nullptr;
    }

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> w(new Window());
    w->_window = window;
    w->_context = context;
    w->_driver = driver ? driver : "";
    SDL_GL_MakeCurrent(window, context);
    const auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString returns null on an error, and a std::string must not be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    w->_glRenderer = str(GL_RENDERER);
    w->_glVersion = str(GL_VERSION);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    w->SetVsync(settings.vsync);
    const glm::ivec2 d = w->DrawableSize();
    const DisplayMode mode = w->CurrentDisplayMode();
    Log().info("Window {}x{} ({}x{} pixels) on '{}', {}, {}; display {}x{} at {} Hz; vsync {}", settings.width,
               settings.height, d.x, d.y, w->_driver, w->_glVersion, w->_glRenderer, mode.width, mode.height,
               mode.refreshRate, w->_vsync ? "on" : "off");
    return w;
}

// Tears down in reverse order: the context before its window, and the video subsystem last.
Window::~Window() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(Sdl(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(_window), &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Sdl(_window), &w, &h);
    return {w, h};
}

// A 1280-unit window with 2560 pixels across gives 2. A width of zero gives 1 instead of a
// division by zero.
float Window::PixelScale() const {
    const glm::ivec2 s = Size();
    return s.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(s.x) : 1.0f;
}

bool Window::Fullscreen() const {
    return (SDL_GetWindowFlags(Sdl(_window)) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Uses desktop fullscreen, which keeps the display's own mode. A refusal is only logged, so
// callers learn the outcome from Fullscreen().
void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(Sdl(_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log().warn("Cannot switch fullscreen {}: {}", fullscreen ? "on" : "off", SDL_GetError());
}

DisplayMode Window::CurrentDisplayMode() const {
    SDL_DisplayMode m{};
    const int index = SDL_GetWindowDisplayIndex(Sdl(_window));
    // An unknown display index falls back to display 0; if the mode cannot be read, all fields are
    // 0.
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &m) != 0) return {};
    return {m.w, m.h, m.refresh_rate};
}

bool Window::SetVsync(bool on) {
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    // Vsync() reports true only when it was asked for and the driver agreed.
    _vsync = on && ok;
    if (!ok && on) Log().info("Vertical sync is not available here ({}); frames are paced by the clock", SDL_GetError());
    return ok;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(Sdl(_window), title.c_str()); }

void Window::Present() { SDL_GL_SwapWindow(Sdl(_window)); }

}  // namespace engine::render
