#pragma once
// ActionFrame: what a person's controls say during one frame — the walk vector ("Move"), the
// look vector ("Camera") and the kick button ("Kick") — and ActionFrameInput, the input source
// that answers with one. The bot decides a frame at a time, a recording stores them and a
// replay serves them back.
#include "engine/input/InputSource.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace game::player {

struct ActionFrame {
    glm::vec2 move{0.0f};
    glm::vec2 look{0.0f};
    bool kick = false;
};

class ActionFrameInput : public engine::input::InputSource {
public:
    ActionFrame current;

    bool GetBool(std::string_view action) const override { return action == "Kick" && current.kick; }
    float GetFloat(std::string_view) const override { return 0.0f; }
    glm::vec2 GetVector2(std::string_view action) const override {
        if (action == "Move") return current.move;
        if (action == "Camera") return current.look;
        return glm::vec2(0.0f);
    }
};

}  // namespace game::player
