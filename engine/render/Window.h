#pragma once
// Window: the game's window with its OpenGL ES 3.0 context, made through SDL. One per process.
// The drawable size is in pixels and may exceed the window size on high-DPI displays; everything
// drawn and every pointer position uses pixels. F11 handling lives with the game loop, which
// calls ToggleFullscreen.
#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace engine::render {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz; 0 when the display does not say
};

struct WindowSettings {
    std::string title = "Footfall";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int msaaSamples = 4;  // 0 for none; dropped again if the driver refuses
    bool hidden = false;
    // SDL's offscreen driver draws without any display. Only asked-for runs (screenshots) use
    // it; otherwise finding nothing better means there is no display.
    bool allowOffscreen = false;
};

class Window {
public:
    // Opens the window and makes its context current. nullptr with a reason in error when no
    // display or no OpenGL ES 3 context can be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 Size() const;          // window units
    glm::ivec2 DrawableSize() const;  // pixels
    float PixelScale() const;         // pixels per window unit

    bool Fullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

    // The current mode of the display the window is on.
    DisplayMode CurrentDisplayMode() const;

    // True when the driver accepted the change.
    bool SetVsync(bool on);
    bool Vsync() const { return _vsync; }

    void SetTitle(const std::string& title);
    // Shows the finished frame.
    void Present();

    const std::string& VideoDriver() const { return _driver; }
    const std::string& GlRenderer() const { return _glRenderer; }
    const std::string& GlVersion() const { return _glVersion; }
    // The SDL window, for the platform's event source (opaque to everything else).
    void* NativeHandle() const { return _window; }

private:
    Window() = default;
    void* _window = nullptr;
    void* _context = nullptr;
    bool _vsync = false;
    std::string _driver;
    std::string _glRenderer;
    std::string _glVersion;
};

}  // namespace engine::render
