/*
 * Merges events pushed by the program into the stream of a wrapped source.
 */
#include "engine/input/InjectedEventSource.h"

namespace engine::input {

void InjectedEventSource::PushTouch(bool down, const math::Vector2& position, std::int64_t finger) {
    InputEvent e;
    e.type = down ? EventType::PointerDown : EventType::PointerUp;
    e.pointer = PointerKind::Touch;
    e.finger = finger;
    e.position = position;
    Push(e);
}

void InjectedEventSource::Poll(std::vector<InputEvent>& out) {
    _platform.Poll(out);
    // Appending keeps the platform's events in front; clearing the queue afterwards stops a pushed
    // event from arriving again next time.
    out.insert(out.end(), _pending.begin(), _pending.end());
    _pending.clear();
}

}  // namespace engine::input
