#pragma once
// InputArea: the look region. Each drag event inside `area` sets a short-lived look vector
// proportional to the finger's movement (sens), which fades to zero at returnLerpSpeed; a press
// inside `buttonArea` taps `inputButton`: pressed for the rest of that frame only.
//
// A tap's button is let go at the end of its frame whatever follows: a second press in the same
// frame, or the object leaving play (disable and destroy let it go at once), can stop the tap
// routine early, and the button would otherwise stay pressed for good.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/InputButton.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <string>

namespace game::player {

class InputArea final : public engine::Component, public engine::ui::DragHandler, public engine::ui::PointerDownHandler {
public:
    std::string actionName = "Camera";
    engine::Ref<engine::ui::RectTransform> area;
    engine::Ref<engine::ui::RectTransform> buttonArea;
    engine::Ref<engine::ui::InputButton> inputButton;
    float sens = 0.2f;
    glm::vec2 vector2Action{0.0f};

    const std::string& ActionName() const { return actionName; }
    glm::vec2 AxesValue() const { return vector2Action; }

    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<InputArea>& f) {
        f("actionName", &InputArea::actionName)("area", &InputArea::area)("buttonArea", &InputArea::buttonArea)(
            "inputButton", &InputArea::inputButton)("sens", &InputArea::sens)(
            "returnLerpSpeed", &InputArea::returnLerpSpeed);
    }

private:
    engine::Routine Tap(glm::vec2 pressPosition);
    void ReleaseTap();

    float returnLerpSpeed = 10.0f;
    glm::vec2 virtualPosition{0.0f};
    engine::Ref<engine::ui::InputButton> _tapped;  // the button a tap set and has not let go
};

}  // namespace game::player
