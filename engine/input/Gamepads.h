#pragma once
// Gamepads: the connected pads, in the order they were connected. Pads come and go at any time
// (hot-plug); a pad's id stays the same while it is connected.
#include "engine/input/Gamepad.h"
#include "engine/input/InputEvent.h"

#include <vector>

namespace engine::input {

class Gamepads {
public:
    void BeginFrame();
    void Apply(const InputEvent& e);

    const std::vector<Gamepad>& Connected() const { return _pads; }
    const Gamepad* Find(int id) const;
    // The first connected pad, or nullptr.
    const Gamepad* First() const { return _pads.empty() ? nullptr : &_pads.front(); }

private:
    Gamepad* FindMutable(int id);
    std::vector<Gamepad> _pads;
};

}  // namespace engine::input
