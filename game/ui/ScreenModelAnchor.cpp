/*
 * Turns the object's screen rectangle into a world position and a uniform scale each late frame,
 * from the camera's field of view and pixel height. The camera is searched for until one is found
 * and then kept in the reference.
 */
#include "game/ui/ScreenModelAnchor.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

namespace game::ui {

engine::render::Camera* ScreenModelAnchor::FindCamera() {
    if (engine::render::Camera* c = camera.Get()) return c;
    std::vector<engine::render::Camera*> cameras;
    GetWorld().FindObjectsOfType(cameras);
    for (engine::render::Camera* c : cameras)
        if (c->afterInterface) {
            camera = c;
            return c;
        }
    return nullptr;
}

void ScreenModelAnchor::OnLateUpdate() {
    const engine::ui::RectTransform* rect = GetObject().GetComponent<engine::ui::RectTransform>();
    engine::render::Camera* c = rect ? FindCamera() : nullptr;
    if (!c) return;
    const engine::ui::Rect screen = rect->ScreenRect();
    const glm::vec2 centre = screen.Center();
    GetTransform().SetPosition(c->ScreenToWorldPoint({centre.x, centre.y, distance}));
    // Height in metres of what the camera sees at this distance: 6 m and 60 degrees give about
    // 6.93.
    const float viewHeight = 2.0f * distance * std::tan(glm::radians(c->fieldOfView) * 0.5f);
    const float pixels = static_cast<float>(c->PixelHeight());
    if (pixels <= 0.0f || modelHeight <= 0.0f) return;
    // The rectangle is drawn scaled by this very transform: measure it as it would be unscaled.
    const float own = GetTransform().LocalScale().y;
    // Without this division each frame's scale would feed into the next one's measurement.
    const float height = own > 0.0f ? screen.Height() / own : screen.Height();
    // For example, 6.93 m of view, 400 of 1000 pixels and a 2 m model give about 1.39.
    const float scale = viewHeight * height / pixels / modelHeight;
    GetTransform().SetLocalScale(glm::vec3(scale));
}

}  // namespace game::ui
