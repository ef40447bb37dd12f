#pragma once
// What a pointer handler is told. Positions and deltas are screen pixels, origin bottom left;
// the delta is the movement since the previous dispatch and zero at the press.
#include <glm/vec2.hpp>

namespace engine {
class Object;
}

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    bool dragging = false;           // a drag has begun for this press
    Object* hitObject = nullptr;     // object of the graphic under the pointer (at press and release)
    Object* pressObject = nullptr;   // the press target, once there is one
};

}  // namespace engine::ui
