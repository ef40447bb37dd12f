#pragma once
// Keys the game may read, by position on a US layout (a scancode, not the printed letter).
#include <cstdint>

namespace engine::input {

enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Back,  // the phone's back button
    Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

}  // namespace engine::input
