#pragma once
// InputEvent: one thing the platform reported, already in the engine's terms — pointer positions
// in pixels from the bottom left of the drawable area, stick y up. Event sources produce them
// (SDL in the game, scripts in tests); InputSystem applies them once per frame.
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/math/Types.h"

#include <cstdint>

namespace engine::input {

enum class EventType : std::uint8_t {
    PointerDown,  // a finger touched, or a mouse button went down
    PointerMove,  // a finger moved, or the mouse moved (with or without buttons)
    PointerUp,
    KeyDown,
    KeyUp,
    GamepadAdded,
    GamepadRemoved,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAxisMoved,
    Quit,             // the window was closed or the system asks the game to end
    FocusGained,
    FocusLost,
    EnterBackground,  // minimised, or sent to the background on a phone
    EnterForeground,
    Resized,          // the drawable area now measures width × height pixels
};

enum class PointerKind : std::uint8_t { Mouse, Touch };

enum class MouseButton : std::uint8_t { Left, Right, Middle };

struct InputEvent {
    EventType type = EventType::PointerMove;
    PointerKind pointer = PointerKind::Mouse;
    MouseButton mouseButton = MouseButton::Left;
    std::int64_t finger = 0;          // touch: the platform's finger id
    math::Vector2 position{0.0f};     // pixels, origin bottom left
    math::Vector2 delta{0.0f};        // mouse motion: relative movement in pixels, y up (also in relative mode)
    Key key = Key::Unknown;
    bool repeat = false;              // key auto-repeat
    int gamepad = -1;                 // the pad's id
    GamepadButton button = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0.0f;               // axis: −1…1 (sticks, +y up) or 0…1 (triggers)
    int width = 0, height = 0;        // Resized
    char name[48] = {};               // GamepadAdded
};

}  // namespace engine::input
