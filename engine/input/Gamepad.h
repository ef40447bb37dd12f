#pragma once
// Gamepad: the state of one connected pad in a standard layout (face buttons named by compass:
// South is A on most pads). Sticks read −1…1 with +y up and a small dead zone; triggers 0…1.
#include "engine/math/Types.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine::input {

enum class GamepadButton : std::uint8_t {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);

struct Gamepad {
    // Stick deflection below this reads as centred (worn sticks rest slightly off centre).
    static constexpr float kDeadZone = 0.12f;

    int id = -1;  // stays the same while the pad is connected
    std::string name;
    std::array<float, kGamepadAxisCount> axes{};  // raw, +y up
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;   // went down this frame
    std::uint32_t released = 0;  // went up this frame

    static constexpr std::uint32_t Bit(GamepadButton b) { return 1u << static_cast<unsigned>(b); }
    bool Held(GamepadButton b) const { return (held & Bit(b)) != 0; }
    bool Pressed(GamepadButton b) const { return (pressed & Bit(b)) != 0; }
    bool Released(GamepadButton b) const { return (released & Bit(b)) != 0; }
    float Axis(GamepadAxis a) const { return axes[static_cast<std::size_t>(a)]; }

    math::Vector2 LeftStick() const { return Stick(GamepadAxis::LeftX, GamepadAxis::LeftY); }
    math::Vector2 RightStick() const { return Stick(GamepadAxis::RightX, GamepadAxis::RightY); }
    float LeftTrigger() const { return Axis(GamepadAxis::LeftTrigger); }
    float RightTrigger() const { return Axis(GamepadAxis::RightTrigger); }

private:
    // Radial dead zone, rescaled so the output still reaches full deflection.
    math::Vector2 Stick(GamepadAxis x, GamepadAxis y) const;
};

}  // namespace engine::input
