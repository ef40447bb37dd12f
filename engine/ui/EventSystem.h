#pragma once
// EventSystem: turns the pointers of each frame into UI events, each pointer on its own (a
// joystick thumb and a look thumb at once). Per pointer:
// - press: the topmost hit graphic's object (or its nearest ancestor) with a pointer-down
//   handler gets pointer-down and becomes the press target (without one, the nearest click
//   handler is the press target); the nearest drag handler from the hit becomes the drag target;
// - movement: once the pointer is DragThreshold() pixels or more from the press point, the drag
//   target alone gets begin-drag and, in the same dispatch, a drag; afterwards one drag per
//   dispatch with movement. The delta is the movement since the previous dispatch (zero at the
//   press), in pixels;
// - a pointer first seen already up but flagged pressedThisFrame (a tap inside one frame) is
//   pressed and released in the same dispatch;
// - release (down flag off, or the pointer missing from the list): pointer-up to the press target
//   wherever the pointer is; then a click to it if the release hits the same click handler and no
//   drag began; then end-drag to the drag target if a drag began. Movement reported together with
//   the release is delivered as drag first.
// Handlers are live components only; targets are weak, so one destroyed or deactivated mid-press
// simply gets nothing more.
#include "engine/core/Ref.h"
#include "engine/input/PointerState.h"
#include "engine/ui/PointerEventData.h"

#include <glm/vec2.hpp>

#include <span>
#include <vector>

namespace engine {
class Object;
}

namespace engine::ui {

class Graphic;

class EventSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    EventSystem();

    float DragThreshold() const { return _threshold; }
    void SetDragThreshold(float pixels) { _threshold = pixels; }

    // targets: the raycast-target graphics of the frame, topmost first.
    void Dispatch(std::span<const input::PointerState> pointers, std::span<const Ref<Graphic>> targets);
    // Forgets every pointer without sending anything (the scene is going away).
    void Reset() { _tracks.clear(); }

    // The topmost graphic's object under a screen point, or nullptr.
    static Object* Raycast(glm::vec2 screenPoint, std::span<const Ref<Graphic>> targets);

    // State of a held pointer, for tools and tests.
    Object* PressTarget(int pointerId) const;
    Object* DragTarget(int pointerId) const;
    bool IsDragging(int pointerId) const;
    std::size_t HeldPointers() const { return _tracks.size(); }

private:
    struct Track {
        int id = 0;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        Ref<Object> press;
        Ref<Object> drag;
        bool dragging = false;
        bool eligibleForClick = true;
        bool seen = false;
    };
    void Press(Track& t, glm::vec2 position, std::span<const Ref<Graphic>> targets);
    void Move(Track& t, glm::vec2 position);
    void Release(Track& t, std::span<const Ref<Graphic>> targets);
    PointerEventData Data(const Track& t, glm::vec2 position, glm::vec2 delta) const;
    const Track* Find(int id) const;

    std::vector<Track> _tracks;
    float _threshold = kDefaultDragThreshold;
};

}  // namespace engine::ui
