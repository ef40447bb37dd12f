/*
 * Answers named actions by polling the current input system at each call and keeps no state.
 * Keyboard and first gamepad are added together, then limited in length; GetFloat is the x of that
 * vector. Without an input system, or for an unknown name, the answer is zero or false.
 */
#include "game/player/DesktopInput.h"

#include "engine/input/InputSystem.h"

#include <glm/geometric.hpp>

namespace game::player {
namespace {

using engine::input::InputSystem;
using engine::input::Key;

// Opposite keys cancel out, and two keys for one direction count once: A with Left gives -1, not
// -2.
float Axis(const engine::input::Keyboard& k, Key minus1, Key minus2, Key plus1, Key plus2) {
    float v = 0.0f;
    if (k.Held(minus1) || k.Held(minus2)) v -= 1.0f;
    if (k.Held(plus1) || k.Held(plus2)) v += 1.0f;
    return v;
}

}  // namespace

glm::vec2 DesktopInput::GetVector2(std::string_view action) const {
    const InputSystem* input = InputSystem::Current();
    if (!input) return glm::vec2(0.0f);
    glm::vec2 v(0.0f);
    const auto* pad = input->Pads().First();
    if (action == "Move") {
        const auto& k = input->Keys();
        v = {Axis(k, Key::A, Key::Left, Key::D, Key::Right), Axis(k, Key::S, Key::Down, Key::W, Key::Up)};
        if (pad) v += pad->LeftStick();
    } else if (action == "Camera") {
        v.x = Axis(input->Keys(), Key::Q, Key::Q, Key::E, Key::E);
        if (pad) v += pad->RightStick();
    }
    const float length = glm::length(v);
    // W with D gives (1, 1), cut to about (0.71, 0.71), so diagonals are no faster; shorter
    // vectors, zero included, pass unchanged.
    return length > 1.0f ? v / length : v;
}

float DesktopInput::GetFloat(std::string_view action) const { return GetVector2(action).x; }

bool DesktopInput::GetBool(std::string_view action) const {
    const InputSystem* input = InputSystem::Current();
    if (!input) return false;
    if (action == "Kick") {
        const auto* pad = input->Pads().First();
        return input->Keys().Pressed(Key::Space) || (pad && pad->Pressed(engine::input::GamepadButton::South));
    }
    return false;
}

}  // namespace game::player
