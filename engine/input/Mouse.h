#pragma once
// Mouse: the mouse's own state, beside its part as a pointer. Motion adds up per frame as a
// delta in pixels (y up); buttons are held, or went down or up this frame. While the input
// system is in relative mode, this is the only place the mouse shows: it is no pointer then.
#include "engine/input/InputEvent.h"

#include <cstdint>

namespace engine::input {

class Mouse {
public:
    void BeginFrame() {
        _delta = math::Vector2(0.0f);
        _pressed = _released = 0;
    }
    void Apply(const InputEvent& e);
    void ReleaseAll() {
        _released |= _held;
        _held = 0;
    }

    math::Vector2 Delta() const { return _delta; }
    bool Held(MouseButton b) const { return (_held & Bit(b)) != 0; }
    bool Pressed(MouseButton b) const { return (_pressed & Bit(b)) != 0; }
    bool Released(MouseButton b) const { return (_released & Bit(b)) != 0; }

private:
    static std::uint8_t Bit(MouseButton b) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(b)); }
    math::Vector2 _delta{0.0f};
    std::uint8_t _held = 0, _pressed = 0, _released = 0;
};

}  // namespace engine::input
