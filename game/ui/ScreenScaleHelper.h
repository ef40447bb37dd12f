#pragma once
// Keeps a canvas's interface the same size relative to the screen in either orientation: when
// created and every frame, the scale factor of CanvasScaler becomes the display's height over
// MainScreenResolution.y in landscape, and its width over MainScreenResolution.x in portrait or
// on a square display.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/math/Types.h"
#include "engine/ui/CanvasScaler.h"

namespace game::ui {

class ScreenScaleHelper final : public engine::Component {
public:
    engine::math::Vector2 MainScreenResolution{1080.0f, 1920.0f};
    engine::Ref<engine::ui::CanvasScaler> CanvasScaler;

    void OnCreate() override { UpdateScaler(); }
    void OnUpdate() override { UpdateScaler(); }
    void UpdateScaler();
    // Authoring default: the scaler on the same object.
    void OnReset() { CanvasScaler = GetObject().GetComponent<engine::ui::CanvasScaler>(); }

    static void Describe(engine::data::Fields<ScreenScaleHelper>& f) {
        f("MainScreenResolution", &ScreenScaleHelper::MainScreenResolution)("CanvasScaler", &ScreenScaleHelper::CanvasScaler);
    }
};

}  // namespace game::ui
