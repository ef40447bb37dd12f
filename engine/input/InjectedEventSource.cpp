/*
 * Pushed events wait in _pending until Poll appends them behind the wrapped source's events, which
 * WindowOnly first thins to those OfTheWindow accepts.
 */
#include "engine/input/InjectedEventSource.h"

#include <algorithm>

namespace engine::input {

void InjectedEventSource::PushTouch(bool down, const math::Vector2& position, std::int64_t finger) {
    InputEvent e;
    e.type = down ? EventType::PointerDown : EventType::PointerUp;
    e.pointer = PointerKind::Touch;
    e.finger = finger;
    e.position = position;
    Push(e);
}

namespace {

// A type not listed falls to default and is dropped under WindowOnly, GamepadAdded and
// GamepadRemoved included.
bool OfTheWindow(const InputEvent& e) {
    switch (e.type) {
        case EventType::Quit:
        case EventType::FocusGained:
        case EventType::FocusLost:
        case EventType::EnterBackground:
        case EventType::EnterForeground:
        case EventType::Resized:
            return true;
        default:
            return false;
    }
}

}  // namespace

void InjectedEventSource::Poll(std::vector<InputEvent>& out) {
    // Marks where this poll's events begin, so the filter spares earlier ones: with 2 already in
    // out and 3 polled, only indices 2 to 4 are tested.
    const std::size_t before = out.size();
    _platform.Poll(out);
    if (_passes == Platform::WindowOnly)
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                 [](const InputEvent& e) { return !OfTheWindow(e); }),
                  out.end());
    out.insert(out.end(), _pending.begin(), _pending.end());
    // Without this, the next Poll would deliver the same events again.
    _pending.clear();
}

}  // namespace engine::input
