#pragma once
// Named-action input: whoever steers (a person through the on-screen controls, a gamepad, the
// bot, a test script) answers the same questions by action name, and the body never knows who.
#include <glm/vec2.hpp>

#include <string_view>

namespace engine::input {

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool GetBool(std::string_view action) const = 0;
    virtual float GetFloat(std::string_view action) const = 0;
    virtual glm::vec2 GetVector2(std::string_view action) const = 0;
};

}  // namespace engine::input
