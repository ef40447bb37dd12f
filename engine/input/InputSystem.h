#pragma once
// InputSystem: the input slot of the world's frame. Once per frame, before the per-frame hooks,
// it takes what the event source has gathered and updates the pointer, keyboard and gamepad
// models, so every component sees the same state for the whole frame. Platform happenings raise
// process-wide notifications in arrival order, during that same slot: a quit request, focus
// gained or lost (losing focus also lets go of held keys and pointers), the application going to
// the background or coming back, pads connected or disconnected.
//
// Relative mouse mode (mouse look): while on, the mouse is no pointer at all; its motion and
// buttons show only in GetMouse(). Turning it on lets go of the mouse's held pointers; losing
// focus turns it off.
//
// It is also the UI event system's PointerSource: Pointers() lists this frame's pointers (held,
// or pressed and released within the frame) as the UI reads them.
#include "engine/core/Notification.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/EventSource.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/PointerSource.h"
#include "engine/input/PointerTracker.h"

#include <vector>

namespace engine::input {

class InputSystem final : public WorldSystem, public PointerSource {
public:
    explicit InputSystem(EventSource& source);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The most recently made input system still alive, or nullptr.
    static InputSystem* Current();

    void Input() override;

    const PointerTracker& Tracker() const { return _pointers; }
    std::span<const PointerState> Pointers() const override { return _states; }
    const Keyboard& Keys() const { return _keys; }
    const Mouse& GetMouse() const { return _mouse; }
    const Gamepads& Pads() const { return _pads; }
    // The events applied in this frame's input slot, in arrival order.
    const std::vector<InputEvent>& FrameEvents() const { return _events; }

    // Asks the platform for relative mouse mode (or out of it); returns whether it is on now.
    bool SetRelativeMouse(bool on);
    bool RelativeMouse() const { return _relative; }

    bool QuitRequested() const { return _quit; }
    bool HasFocus() const { return _focus; }
    bool InBackground() const { return _background; }
    // The drawable size last reported by the platform (0 × 0 before any report).
    int ReportedWidth() const { return _width; }
    int ReportedHeight() const { return _height; }

    // Shakes a pad with strength 0…1 for seconds; false when it cannot.
    bool Rumble(int gamepad, float strength, float seconds);
    // Shakes every connected pad; true when at least one did.
    bool RumbleAll(float strength, float seconds);

    static Notification<>& OnQuitRequested();
    static Notification<bool>& OnFocusChanged();      // true: focus gained
    static Notification<bool>& OnApplicationPause();  // true: into the background, false: back
    static Notification<int>& OnGamepadConnected();   // the pad's id
    static Notification<int>& OnGamepadDisconnected();

private:
    EventSource& _source;
    std::vector<InputEvent> _events;
    PointerTracker _pointers;
    std::vector<PointerState> _states;
    Keyboard _keys;
    Mouse _mouse;
    Gamepads _pads;
    bool _quit = false;
    bool _focus = true;
    bool _background = false;
    bool _relative = false;
    int _width = 0, _height = 0;
    InputSystem* _previous = nullptr;
};

}  // namespace engine::input
