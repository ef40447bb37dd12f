/*
 * Keeps one list of pointers for fingers and mouse buttons, fed by events between two BeginFrame
 * calls. Touch events go through a table from the platform's finger number to a small id, while
 * mouse events map a button to a fixed negative id. Both then end in Press, MoveTo or Release,
 * which set the flags and sum the movement. A released pointer stays listed until the next
 * BeginFrame, so readers can still see it.
 */
#include "engine/input/PointerTracker.h"

#include <algorithm>

namespace engine::input {
namespace {

int MouseId(MouseButton b) {
    switch (b) {
        case MouseButton::Left:
            return PointerTracker::kMouseLeft;
        case MouseButton::Right:
            return PointerTracker::kMouseRight;
        case MouseButton::Middle:
            return PointerTracker::kMouseMiddle;
    }
    return PointerTracker::kMouseLeft;
}

}  // namespace

PointerTracker::PointerTracker() {
    // Press refuses to go past kMaxPointers, so push_back never has to reallocate.
    _pointers.reserve(kMaxPointers);
    _fingers.reserve(kMaxPointers);
}

void PointerTracker::BeginFrame() {
    // Only pointers still down survive, in unchanged order. Erasing shifts entries, so a Pointer
    // address must not be kept across frames.
    _pointers.erase(std::remove_if(_pointers.begin(), _pointers.end(), [](const Pointer& p) { return !p.pressed; }),
                    _pointers.end());
    for (Pointer& p : _pointers) {
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.delta = math::Vector2(0.0f);
    }
}

void PointerTracker::ReleaseAll() {
    for (Pointer& p : _pointers)
        if (p.pressed) {
            p.pressed = false;
            p.releasedThisFrame = true;
        }
    // With the table empty, later moves or lifts of these fingers find no id and are ignored until
    // a new down arrives.
    _fingers.clear();
}

void PointerTracker::ReleaseMouse() {
    for (Pointer& p : _pointers)
        if (p.pressed && p.kind == PointerKind::Mouse) {
            p.pressed = false;
            p.releasedThisFrame = true;
        }
}

const Pointer* PointerTracker::Find(int id) const {
    for (const Pointer& p : _pointers)
        if (p.id == id) return &p;
    return nullptr;
}

Pointer* PointerTracker::FindMutable(int id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return &p;
    return nullptr;
}

std::size_t PointerTracker::PressedCount() const {
    return static_cast<std::size_t>(std::count_if(_pointers.begin(), _pointers.end(), [](const Pointer& p) { return p.pressed; }));
}

int PointerTracker::TouchIdFor(std::int64_t platformFinger) const {
    for (const Finger& f : _fingers)
        if (f.platformId == platformFinger) return f.id;
    return -1;
}

int PointerTracker::FreeTouchId() const {
    // Ids released this frame still count as taken: if 0 was just lifted and 1 is held, a new
    // finger gets 2.
    for (int id = 0;; ++id)
        if (!Find(id)) return id;
}

void PointerTracker::Press(int id, PointerKind kind, const math::Vector2& at) {
    // A button pressed again in the frame of its release reuses its entry, so releasedThisFrame
    // stays set beside the new press.
    Pointer* p = FindMutable(id);
    if (!p) {
        if (_pointers.size() >= kMaxPointers) return;
        _pointers.push_back({});
        p = &_pointers.back();
        p->id = id;
    }
    p->kind = kind;
    p->position = p->pressPosition = at;
    p->delta = math::Vector2(0.0f);
    p->pressed = true;
    p->pressedThisFrame = true;
}

void PointerTracker::MoveTo(Pointer& p, const math::Vector2& at) {
    // Adds up, so several moves in one frame give their sum: x going 10, 13, 18 gives 8.
    p.delta += at - p.position;
    p.position = at;
}

void PointerTracker::Release(int id, const math::Vector2& at) {
    Pointer* p = FindMutable(id);
    if (!p || !p->pressed) return;
    MoveTo(*p, at);
    p->pressed = false;
    p->releasedThisFrame = true;
}

void PointerTracker::Apply(const InputEvent& e) {
    if (e.type != EventType::PointerDown && e.type != EventType::PointerMove && e.type != EventType::PointerUp) return;
    if (e.pointer == PointerKind::Touch) {
        const int known = TouchIdFor(e.finger);
        switch (e.type) {
            case EventType::PointerDown:
                // A second down for a finger already tracked counts as a move, so it keeps its id
                // and press position.
                if (known >= 0) {
                    if (Pointer* p = FindMutable(known)) MoveTo(*p, e.position);
                } else if (_pointers.size() < kMaxPointers) {
                    const int id = FreeTouchId();
                    _fingers.push_back({e.finger, id});
                    Press(id, PointerKind::Touch, e.position);
                }
                break;
            case EventType::PointerMove:
                if (known >= 0)
                    if (Pointer* p = FindMutable(known)) MoveTo(*p, e.position);
                break;
            default:
                if (known >= 0) {
                    Release(known, e.position);
                    _fingers.erase(std::remove_if(_fingers.begin(), _fingers.end(),
                                                  [&](const Finger& f) { return f.platformId == e.finger; }),
                                   _fingers.end());
                }
                break;
        }
        return;
    }
    _mouse = e.position;
    _mouseSeen = true;
    switch (e.type) {
        case EventType::PointerDown: {
            const Pointer* p = Find(MouseId(e.mouseButton));
            if (!p || !p->pressed) Press(MouseId(e.mouseButton), PointerKind::Mouse, e.position);
            break;
        }
        case EventType::PointerMove:
            // Each held button is its own pointer, so one motion moves them all; with none held
            // only the hover position changes.
            for (Pointer& p : _pointers)
                if (p.kind == PointerKind::Mouse && p.pressed) MoveTo(p, e.position);
            break;
        default:
            Release(MouseId(e.mouseButton), e.position);
            break;
    }
}

}  // namespace engine::input
