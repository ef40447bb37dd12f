/*
 * Writes its percentage into the shared render-scale option and draws its outline from that option
 * through the change event, so a change made elsewhere moves the outline too.
 */
#include "game/ui/RenderScaleButton.h"

#include "engine/core/Log.h"
#include "game/options/OptionsManager.h"

namespace game::ui {

using options::OptionsManager;

void RenderScaleButton::OnCreate() {
    ActionButton::OnCreate();
    OptionsManager::OnChangedRenderScale().Add<&RenderScaleButton::RefreshView>(this);
    RefreshView();
}

void RenderScaleButton::OnDestroy() {
    ActionButton::OnDestroy();
    OptionsManager::OnChangedRenderScale().Remove<&RenderScaleButton::RefreshView>(this);
}

void RenderScaleButton::Action() {
    const float value = static_cast<float>(percent) / 100.0f;
    // Reading the option back reveals a percentage that the setter did not take over.
    OptionsManager::RenderScale(value);
    if (OptionsManager::RenderScale() != value)
        engine::Log().warn("RenderScaleButton: {} % is not a render scale the game offers", percent);
}

void RenderScaleButton::RefreshView() {
    // Adding a half rounds to the nearest percent: 0.75 becomes 75.5 and is cut to 75.
    if (engine::Object* o = outline.Get())
        o->SetActive(static_cast<int>(OptionsManager::RenderScale() * 100.0f + 0.5f) == percent);
}

}  // namespace game::ui
