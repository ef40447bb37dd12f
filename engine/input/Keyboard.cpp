/*
 * Folds key events into held, pressed and released bits, one per key.
 */
#include "engine/input/Keyboard.h"

namespace engine::input {

void Keyboard::Apply(const InputEvent& e) {
    if (e.key == Key::Unknown || e.key >= Key::Count) return;
    const std::size_t i = Index(e.key);
    if (e.type == EventType::KeyDown) {
        if (e.repeat || _held.test(i)) return;
        _held.set(i);
        _pressed.set(i);
    } else if (e.type == EventType::KeyUp) {
        if (!_held.test(i)) return;
        _held.reset(i);
        _released.set(i);
    }
}

void Keyboard::ReleaseAll() {
    // OR keeps releases already noted this frame; it must run before held is cleared.
    _released |= _held;
    _held.reset();
}

}  // namespace engine::input
