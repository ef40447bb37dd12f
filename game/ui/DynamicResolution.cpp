/*
 * Keeps one scale per process and sends it to the renderer every frame, refreshed whenever the
 * render-scale option changes.
 */
#include "game/ui/DynamicResolution.h"

#include "engine/core/World.h"
#include "engine/render/RenderResolution.h"
#include "game/options/OptionsManager.h"

namespace game::ui {

using options::OptionsManager;

void DynamicResolution::OnCreate() {
    if (a) {
        GetWorld().Destroy(&GetObject());
    } else {
        // Until the player has chosen a value, the authored scale stays in force.
        if (OptionsManager::RenderScaleChosen()) ApplyOption();
        OptionsManager::OnChangedRenderScale().Add<&DynamicResolution::ApplyOption>(this);
        _subscribed = true;
    }
    a = true;
    if (!GetObject().GetTransform().Parent()) GetWorld().MarkSurvivor(GetObject());
}

void DynamicResolution::OnUpdate() { engine::render::RenderResolution::ResizeBuffers(scale.x, scale.y); }

void DynamicResolution::OnDestroy() {
    // A copy that gave way in OnCreate never subscribed, so it has nothing to remove.
    if (_subscribed) OptionsManager::OnChangedRenderScale().Remove<&DynamicResolution::ApplyOption>(this);
}

void DynamicResolution::ApplyOption() {
    const float v = OptionsManager::RenderScale();
    scale = {v, v};
}

}  // namespace game::ui
