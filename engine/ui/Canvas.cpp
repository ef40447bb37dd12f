/*
 * Keeps a process-wide list of enabled canvases and answers scale and root queries from the
 * components on the same object and its ancestors.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine::ui {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> live;
    return live;
}
std::uint64_t g_nextSerial = 1;

}  // namespace

float Canvas::ScaleFactor() const {
    const CanvasScaler* s = GetObject().GetComponent<CanvasScaler>();
    return s ? s->ScaleFactor() : 1.0f;
}

bool Canvas::IsRoot() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetObject().GetComponent<Canvas>()) return false;
    return true;
}

// The list holds raw pointers, so destruction must take this one out even if it was never
// disabled; a second removal finds nothing and does no harm.
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnCreate() {
    // Serials start at 1 and rise with each creation, so 0 means OnCreate has not run yet.
    _serial = g_nextSerial++;
    if (const UiSystem* ui = UiSystem::Of(GetWorld())) _screenSize = ui->ScreenSize();
    if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& r = Registry();
    if (r.capacity() == 0) r.reserve(16);
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::LiveCanvases() { return Registry(); }

}  // namespace engine::ui
