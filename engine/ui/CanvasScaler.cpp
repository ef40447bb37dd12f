#include "engine/ui/CanvasScaler.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine::ui {

void CanvasScaler::SetScaleFactor(float factor) {
    _scaleFactor = (std::isfinite(factor) && factor > 0.01f) ? factor : 0.01f;
}

void CanvasScaler::OnCreate() {
    SetScaleFactor(_scaleFactor);  // a loaded factor obeys the setter's floor
    if (!GetObject().GetComponent<Canvas>()) GetObject().AddComponent<Canvas>();
}

}  // namespace engine::ui
