#pragma once
// A render-scale choice of the options screen: pressing it makes `percent` (100, 75 or 50) the
// render-scale option; `outline` is shown while that is the current render scale.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class RenderScaleButton final : public ActionButton {
public:
    int percent = 100;
    engine::Ref<engine::Object> outline;

    void OnCreate() override;
    void OnDestroy() override;
    void Action() override;
    void RefreshView();

    static void Describe(engine::data::Fields<RenderScaleButton>& f) {
        f.Base<ActionButton>();
        f("percent", &RenderScaleButton::percent)("outline", &RenderScaleButton::outline);
    }
};

}  // namespace game::ui
