#pragma once
// SdlEventSource: SDL's event queue turned into InputEvents. Mouse and touch coordinates become
// drawable pixels with the origin at the bottom left (touch comes normalised, the mouse in window
// units, which differ from pixels on high-DPI screens). Mouse events that SDL makes up from
// touches are dropped, so a finger is never counted twice. Game controllers are opened as they
// are plugged in and closed as they go; their rumble goes through SDL.
#include "engine/input/EventSource.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>

namespace engine::input {

struct SurfaceMetrics {
    glm::ivec2 window{1, 1};    // window units
    glm::ivec2 drawable{1, 1};  // pixels
};

class SdlEventSource final : public EventSource {
public:
    using Metrics = std::function<SurfaceMetrics()>;

    // Sizes read from the SDL window the events belong to (nativeWindow: Window::NativeHandle()).
    explicit SdlEventSource(void* nativeWindow);
    // Sizes from a function: tests without a window.
    explicit SdlEventSource(Metrics metrics);
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    void Poll(std::vector<InputEvent>& out) override;
    bool Rumble(int gamepad, float strength, float seconds) override;
    bool SetRelativeMouse(bool on) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::input
