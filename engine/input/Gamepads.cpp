/*
 * Keeps the list of connected pads and folds input events into their state. BeginFrame must run
 * before a frame's events are applied, since it clears the press and release bits that Apply sets;
 * held bits and axes carry over. Button and axis events for an unknown id are ignored.
 */
#include "engine/input/Gamepads.h"

#include <algorithm>

namespace engine::input {

void Gamepads::BeginFrame() {
    for (Gamepad& p : _pads) p.pressed = p.released = 0;
}

const Gamepad* Gamepads::Find(int id) const {
    for (const Gamepad& p : _pads)
        if (p.id == id) return &p;
    return nullptr;
}

Gamepad* Gamepads::FindMutable(int id) {
    for (Gamepad& p : _pads)
        if (p.id == id) return &p;
    return nullptr;
}

void Gamepads::Apply(const InputEvent& e) {
    switch (e.type) {
        case EventType::GamepadAdded:
            // A repeated add leaves the existing pad alone, so ids stay unique and held buttons
            // are not lost.
            if (!FindMutable(e.gamepad)) {
                Gamepad pad;
                pad.id = e.gamepad;
                pad.name = e.name;
                _pads.push_back(std::move(pad));
            }
            break;
        case EventType::GamepadRemoved:
            // Erasing shifts the pads behind it, so pointers obtained from Find must not be kept
            // across this.
            _pads.erase(std::remove_if(_pads.begin(), _pads.end(), [&](const Gamepad& p) { return p.id == e.gamepad; }),
                        _pads.end());
            break;
        case EventType::GamepadButtonDown:
            if (Gamepad* p = FindMutable(e.gamepad); p && e.button < GamepadButton::Count) {
                const std::uint32_t bit = Gamepad::Bit(e.button);
                // Only a change from up to down counts as a press. A tap that starts and ends
                // within one frame leaves both pressed and released set, with held clear.
                if (!(p->held & bit)) p->pressed |= bit;
                p->held |= bit;
            }
            break;
        case EventType::GamepadButtonUp:
            if (Gamepad* p = FindMutable(e.gamepad); p && e.button < GamepadButton::Count) {
                const std::uint32_t bit = Gamepad::Bit(e.button);
                if (p->held & bit) p->released |= bit;
                p->held &= ~bit;
            }
            break;
        case EventType::GamepadAxisMoved:
            if (Gamepad* p = FindMutable(e.gamepad); p && e.axis < GamepadAxis::Count)
                p->axes[static_cast<std::size_t>(e.axis)] = e.value;
            break;
        default:
            break;
    }
}

}  // namespace engine::input
