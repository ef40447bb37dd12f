#pragma once
// One pointer as the UI event system is fed it each frame: the mouse or one finger. Positions
// are screen pixels with the origin at the bottom left. A pointer that leaves the list is taken
// as released where it was last seen.
#include <glm/vec2.hpp>

namespace engine::input {

struct PointerState {
    int id = 0;                     // stable while held; the mouse and fingers never share one
    glm::vec2 position{0.0f};       // pixels, origin bottom left
    bool down = false;              // held now
    bool pressedThisFrame = false;  // went down this frame, even if already up again (a quick tap)
};

}  // namespace engine::input
