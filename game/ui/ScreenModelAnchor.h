#pragma once
// Holds a 3D model where a screen shows it: every late frame the object moves to the point the
// camera sees at the centre of the object's rectangle, `distance` in front of it, and is scaled
// so that `modelHeight` metres of the model span the rectangle's height (the rectangle measured
// without that scale, which the interface applies to it too). Its rotation is left to others (a
// shop tile turns the model under it). Give it a rectangle with a centred pivot.
//
// Models drawn this way sit on a layer that only a camera drawn after the interface sees
// (Camera::afterInterface); left unset, `camera` is the first such camera found.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"

namespace game::ui {

class ScreenModelAnchor final : public engine::Component {
public:
    engine::Ref<engine::render::Camera> camera;
    float distance = 6.0f;
    float modelHeight = 1.0f;

    void OnLateUpdate() override;

    static void Describe(engine::data::Fields<ScreenModelAnchor>& f) {
        f("camera", &ScreenModelAnchor::camera)("distance", &ScreenModelAnchor::distance, 6.0f)(
            "modelHeight", &ScreenModelAnchor::modelHeight, 1.0f);
    }

private:
    engine::render::Camera* FindCamera();
};

}  // namespace game::ui
