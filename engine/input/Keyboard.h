#pragma once
// Keyboard: which keys are held, and which went down or up this frame (auto-repeat ignored).
#include "engine/input/InputEvent.h"

#include <bitset>

namespace engine::input {

class Keyboard {
public:
    void BeginFrame() {
        _pressed.reset();
        _released.reset();
    }
    void Apply(const InputEvent& e);
    // Lets go of everything (focus loss: key releases then go to another window).
    void ReleaseAll();

    bool Held(Key k) const { return _held.test(Index(k)); }
    bool Pressed(Key k) const { return _pressed.test(Index(k)); }
    bool Released(Key k) const { return _released.test(Index(k)); }
    bool AnyHeld() const { return _held.any(); }

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    std::bitset<kKeyCount> _held, _pressed, _released;
};

}  // namespace engine::input
