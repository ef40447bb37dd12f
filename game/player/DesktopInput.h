#pragma once
// Named actions from the desktop's keyboard and gamepad, until the on-screen controls arrive:
// "Move" from WASD, the arrow keys or the left stick; "Camera" from Q/E or the right stick (x only);
// "Kick" from Space or the south button.
#include "engine/core/Component.h"
#include "engine/input/InputSource.h"

namespace game::player {

class DesktopInput final : public engine::Component, public engine::input::InputSource {
public:
    bool GetBool(std::string_view action) const override;
    float GetFloat(std::string_view action) const override;
    glm::vec2 GetVector2(std::string_view action) const override;
};

}  // namespace game::player
