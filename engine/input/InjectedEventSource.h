#pragma once
// InjectedEventSource: the platform's events plus events the program hands in, as if the
// platform had reported them — a bot's taps, a recording played back. Pushed events arrive at the
// next Poll, after the platform's, in push order.
#include "engine/input/EventSource.h"

#include <vector>

namespace engine::input {

class InjectedEventSource final : public EventSource {
public:
    // What of the platform's events passes: all of them, or the window's alone (closing, focus,
    // size), so that only the program touches, types and steers.
    enum class Platform { All, WindowOnly };

    explicit InjectedEventSource(EventSource& platform, Platform passes = Platform::All) : _platform(platform), _passes(passes) {
        _pending.reserve(16);
    }

    void Push(const InputEvent& event) { _pending.push_back(event); }
    // A finger touching (down) or lifting (up) at a point in pixels from the bottom left.
    void PushTouch(bool down, const math::Vector2& position, std::int64_t finger = 0);

    // What has been pushed since the last Poll.
    const std::vector<InputEvent>& Pending() const { return _pending; }

    void Poll(std::vector<InputEvent>& out) override;
    bool Rumble(int gamepad, float strength, float seconds) override { return _platform.Rumble(gamepad, strength, seconds); }
    bool SetRelativeMouse(bool on) override { return _platform.SetRelativeMouse(on); }

private:
    EventSource& _platform;
    Platform _passes;
    std::vector<InputEvent> _pending;
};

}  // namespace engine::input
