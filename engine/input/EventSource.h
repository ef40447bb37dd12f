#pragma once
// EventSource: where input events come from. The game uses SdlEventSource; headless runs use
// NullEventSource; tests hand scripted events straight to InputSystem or to the models. Poll is
// called once per frame from the input slot.
#include "engine/input/InputEvent.h"

#include <vector>

namespace engine::input {

class EventSource {
public:
    virtual ~EventSource() = default;
    // Appends what arrived since the last call, oldest first.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // Shakes a pad: strength 0…1 for seconds. False when the pad is unknown or cannot rumble.
    virtual bool Rumble(int /*gamepad*/, float /*strength*/, float /*seconds*/) { return false; }
    // Relative mouse mode: the cursor hidden and held in the window, motion reported as deltas.
    // False when the platform cannot (no window, no mouse).
    virtual bool SetRelativeMouse(bool /*on*/) { return false; }
};

}  // namespace engine::input
