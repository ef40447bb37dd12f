#pragma once
// PointerTracker: the pointer model. Every touching finger is a pointer of its own, and so is
// each pressed mouse button, so the game plays with a mouse as with one finger. Positions are
// pixels from the bottom left; the delta is the movement since the previous frame (zero in the
// frame of the press).
//
// Frame cycle: BeginFrame() forgets pointers released in the previous frame and clears the
// per-frame flags; Apply() then takes the frame's events in order. A press and release inside one
// frame still shows as a pointer with both flags set. Pointer ids: touches take the lowest
// number not in use (0, 1, …); mouse buttons are kMouseLeft, kMouseRight, kMouseMiddle.
#include "engine/input/InputEvent.h"

#include <cstdint>
#include <vector>

namespace engine::input {

struct Pointer {
    int id = 0;
    PointerKind kind = PointerKind::Touch;
    math::Vector2 position{0.0f};
    math::Vector2 pressPosition{0.0f};
    math::Vector2 delta{0.0f};
    bool pressed = false;          // still down
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class PointerTracker {
public:
    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;
    static constexpr std::size_t kMaxPointers = 16;

    PointerTracker();

    void BeginFrame();
    void Apply(const InputEvent& event);
    // Forgets every pointer (focus loss: releases that happen elsewhere never arrive).
    void ReleaseAll();
    // Lets go of the mouse's pointers only (the mouse turns to relative mode).
    void ReleaseMouse();

    // Pointers down now or released this frame, in the order they were pressed.
    const std::vector<Pointer>& Pointers() const { return _pointers; }
    const Pointer* Find(int id) const;
    std::size_t PressedCount() const;
    // Where the mouse was last seen (hovering or not), and whether it was seen at all.
    math::Vector2 MousePosition() const { return _mouse; }
    bool MouseSeen() const { return _mouseSeen; }

private:
    struct Finger {
        std::int64_t platformId;
        int id;
    };
    Pointer* FindMutable(int id);
    int TouchIdFor(std::int64_t platformFinger) const;
    int FreeTouchId() const;
    void Press(int id, PointerKind kind, const math::Vector2& at);
    void MoveTo(Pointer& p, const math::Vector2& at);
    void Release(int id, const math::Vector2& at);

    std::vector<Pointer> _pointers;
    std::vector<Finger> _fingers;  // touching fingers only
    math::Vector2 _mouse{0.0f};
    bool _mouseSeen = false;
};

}  // namespace engine::input
