#pragma once
// One pointer as the platform sees it this frame: the mouse or one finger. Positions are screen
// pixels with the origin at the bottom left. A pointer source lists every pointer it knows each
// frame; a pointer that leaves the list is taken as released where it was last seen.
#include <glm/vec2.hpp>

namespace engine::input {

struct Pointer {
    int id = 0;               // stable while the finger or mouse stays; fingers and the mouse never share one
    glm::vec2 position{0.0f}; // pixels, origin bottom left
    bool down = false;        // pressed (button held, finger touching)
};

}  // namespace engine::input
