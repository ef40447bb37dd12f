#pragma once
// Holds the 3D view at a fraction of the window's resolution: every frame it asks the renderer's
// dynamic-resolution service for buffers of scale.x × the width and scale.y × the height. The
// render-scale option, once the player has chosen one, replaces the authored scale (both
// factors). One instance per run: the first survives scene loads and later copies destroy
// themselves.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"
#include "engine/math/Types.h"
#include "game/core/RunField.h"

namespace game::ui {

struct DynamicResolutionRun {
    bool a = false;
};

class DynamicResolution final : public engine::Component {
public:
    engine::math::Vector2 scale{1.0f, 1.0f};

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    static void Describe(engine::data::Fields<DynamicResolution>& f) { f("scale", &DynamicResolution::scale); }

private:
    void ApplyOption();
    static inline core::RunField<DynamicResolutionRun, bool, &DynamicResolutionRun::a> a;
    bool _subscribed = false;
};

}  // namespace game::ui
