/*
 * Combines two raw axes into one stick vector, keeping its direction.
 */
#include "engine/input/Gamepad.h"

#include <cmath>

namespace engine::input {

math::Vector2 Gamepad::Stick(GamepadAxis x, GamepadAxis y) const {
    const math::Vector2 v(Axis(x), Axis(y));
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= kDeadZone) return math::Vector2(0.0f);
    // A length of 0.56 gives 0.44 / 0.88 = 0.5; a diagonal of 1.41 is capped at 1.
    const float scaled = std::fmin((length - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    return v * (scaled / length);
}

}  // namespace engine::input
