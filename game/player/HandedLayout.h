#pragma once
// HandedLayout: the touch controls' left-handed layout. The listed rectangles are authored for
// the right hand (joystick left, look right); while the left-handed option is on they are
// mirrored left to right, and they follow the option as it changes.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace game::player {

class HandedLayout final : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::RectTransform>> mirrored;

    void Refresh();
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<HandedLayout>& f) { f("mirrored", &HandedLayout::mirrored); }

private:
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    std::vector<Placement> _authored;
    engine::Subscription _changed;
};

}  // namespace game::player
