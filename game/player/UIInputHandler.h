#pragma once
// UIInputHandler: the on-screen controls as an input source. When created it registers every
// on-screen button, joystick (InputAxes) and look region (InputArea) of the scene's active
// objects under their action names, each kind in its own map; a second control of one kind with
// the same name is an authoring error (logged; the first one stays).
// GetBool: the button's value. GetVector2: the joystick's value, else the look region's, else
// (0, 0). GetFloat: always 0.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSource.h"
#include "engine/ui/InputButton.h"
#include "game/player/InputArea.h"
#include "game/player/InputAxes.h"

#include <functional>
#include <map>
#include <string>

namespace game::player {

class UIInputHandler final : public engine::Component, public engine::input::InputSource {
public:
    template <class T>
    using ByAction = std::map<std::string, engine::Ref<T>, std::less<>>;

    ByAction<engine::ui::InputButton> inputButtons;
    ByAction<InputAxes> inputAxes;
    ByAction<InputArea> inputAreas;

    bool GetBool(std::string_view actionName) const override;
    float GetFloat(std::string_view actionName) const override;
    glm::vec2 GetVector2(std::string_view actionName) const override;

    void OnCreate() override;
};

}  // namespace game::player
