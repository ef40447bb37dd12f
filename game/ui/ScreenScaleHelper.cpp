/*
 * Recomputes the factor from the current resolution, so a rotated display is followed. With the
 * default reference, 1920 by 1080 gives 1080 / 1920 = 0.5625.
 */
#include "game/ui/ScreenScaleHelper.h"

#include "engine/render/Screen.h"

namespace game::ui {

void ScreenScaleHelper::UpdateScaler() {
    const glm::ivec2 screen = engine::render::Screen::Resolution();
    const float w = static_cast<float>(screen.x);
    const float h = static_cast<float>(screen.y);
    const float factor = w > h ? h / MainScreenResolution.y : w / MainScreenResolution.x;
    if (engine::ui::CanvasScaler* scaler = CanvasScaler.Get()) scaler->SetScaleFactor(factor);
}

}  // namespace game::ui
