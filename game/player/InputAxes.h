#pragma once
// InputAxes: the floating joystick. A drag that starts in its rectangle shows the frame under the
// finger; the drag moves the knob inside a circle of boundsRadius UI units, and the knob's offset
// scaled to at most 1 and passed through the dead zone is AxesValue (the movement action). Once
// the finger lifts, the knob glides back to rest at returnLerpSpeed and the excess of the drag
// beyond the circle is dropped.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <string>

namespace game::player {

enum class DeadZoneMode { Radial = 0, PerAxis = 1 };
FOOTFALL_ENUM_NAMES(DeadZoneMode, Radial, PerAxis)

class InputAxes final : public engine::Component,
                        public engine::ui::BeginDragHandler,
                        public engine::ui::DragHandler,
                        public engine::ui::EndDragHandler {
public:
    std::string actionName;
    engine::Ref<engine::ui::RectTransform> frame;
    engine::Ref<engine::ui::RectTransform> joystick;
    DeadZoneMode deadZoneMode = DeadZoneMode::Radial;
    float deadZoneDistance = 0.2f;  // fraction of boundsRadius
    std::int32_t boundsRadius = 50;
    float returnLerpSpeed = 10.0f;
    glm::vec2 vector2Action{0.0f};
    glm::vec2 virtualPosition{0.0f};
    glm::vec2 visiblePosition{0.0f};
    glm::vec2 origin{0.0f};
    bool drag = false;

    const std::string& ActionName() const { return actionName; }
    glm::vec2 AxesValue() const { return vector2Action; }

    void OnBeginDrag(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
    void OnCreate() override;
    void OnUpdate() override;

    // The dead zone applied to a normalised knob offset.
    static glm::vec2 ApplyDeadZone(glm::vec2 n, DeadZoneMode mode, float distance);

    static void Describe(engine::data::Fields<InputAxes>& f) {
        f("actionName", &InputAxes::actionName)("frame", &InputAxes::frame)("joystick", &InputAxes::joystick)(
            "deadZoneMode", &InputAxes::deadZoneMode)("deadZoneDistance", &InputAxes::deadZoneDistance)(
            "boundsRadius", &InputAxes::boundsRadius)("returnLerpSpeed", &InputAxes::returnLerpSpeed)(
            "origin", &InputAxes::origin);
    }

private:
    void ShowFrame(bool shown);
};

}  // namespace game::player
