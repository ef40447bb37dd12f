/*
 * Folds mouse events into summed motion and button bits; a tap within one frame leaves both
 * pressed and released set.
 */
#include "engine/input/Mouse.h"

namespace engine::input {

void Mouse::Apply(const InputEvent& e) {
    if (e.pointer != PointerKind::Mouse) return;
    switch (e.type) {
        case EventType::PointerMove:
            _delta += e.delta;
            break;
        case EventType::PointerDown:
            if (Held(e.mouseButton)) break;
            _held |= Bit(e.mouseButton);
            _pressed |= Bit(e.mouseButton);
            break;
        case EventType::PointerUp:
            if (!Held(e.mouseButton)) break;
            // ~ widens to int, so the cast narrows the mask back to eight bits.
            _held &= static_cast<std::uint8_t>(~Bit(e.mouseButton));
            _released |= Bit(e.mouseButton);
            break;
        default:
            break;
    }
}

}  // namespace engine::input
