#pragma once
// The scale factor of the canvas on the same object: one canvas unit is ScaleFactor() pixels.
// Game code drives it (for example from the display's resolution every frame).
#include "engine/core/Component.h"
#include "engine/data/FieldsFwd.h"

namespace engine::ui {

class CanvasScaler final : public Component {
public:
    float ScaleFactor() const { return _scaleFactor; }
    // Values below 0.01 (including zero and negatives) are raised to 0.01.
    void SetScaleFactor(float factor);

    void OnCreate() override;

    static void Describe(engine::data::Fields<CanvasScaler>& f);

private:
    float _scaleFactor = 1.0f;
};

}  // namespace engine::ui
