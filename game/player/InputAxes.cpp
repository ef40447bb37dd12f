/*
 * Turns a finger's drag into a movement vector. The drag handlers only gather the raw
 * virtualPosition; OnUpdate clamps it into visiblePosition, moves the knob there and derives
 * vector2Action from it.
 */
#include "game/player/InputAxes.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Scalar.h"
#include "engine/math/VectorMath.h"

#include <cmath>

namespace game::player {

void InputAxes::ShowFrame(bool shown) {
    if (frame) frame->GetObject().SetActive(shown);
}

void InputAxes::OnCreate() {
    virtualPosition = origin;
    ShowFrame(false);
}

void InputAxes::OnBeginDrag(const engine::ui::PointerEventData& e) {
    drag = true;
    ShowFrame(true);
    auto* own = GetObject().GetComponent<engine::ui::RectTransform>();
    glm::vec2 point(0.0f);
    if (own && own->ScreenPointToLocal(e.position, point)) {
        if (frame) frame->SetAnchoredPosition(point);
        engine::Log().info("({}, {})", point.x, point.y);
    }
}

void InputAxes::OnDrag(const engine::ui::PointerEventData& e) {
    drag = true;
    // Left unclamped: with a radius of 50 and 80 gathered, the finger must undo 30 before the knob
    // leaves the rim.
    virtualPosition += e.delta * 0.5f;
}

void InputAxes::OnEndDrag(const engine::ui::PointerEventData&) {
    drag = false;
    ShowFrame(false);
}

void InputAxes::OnUpdate() {
    // Gliding from the visible position also rewrites virtualPosition, so a drag begun during the
    // glide carries on from about where the knob is.
    if (!drag)
        virtualPosition = engine::math::Lerp(visiblePosition, origin, returnLerpSpeed * engine::Time::Delta());
    const float radius = static_cast<float>(boundsRadius);
    const glm::vec2 offset = engine::math::ClampMagnitude(virtualPosition - origin, radius);
    visiblePosition = origin + offset;
    if (joystick) joystick->SetAnchoredPosition(visiblePosition);
    const glm::vec2 n = radius > 0.0f ? (visiblePosition - origin) / radius : glm::vec2(0.0f);
    vector2Action = ApplyDeadZone(n, deadZoneMode, deadZoneDistance);
}

// Values past the threshold are not rescaled: at distance 0.2, a length of 0.3 stays 0.3. PerAxis
// judges each component alone, so (0.9, 0.1) becomes (0.9, 0).
glm::vec2 InputAxes::ApplyDeadZone(glm::vec2 n, DeadZoneMode mode, float distance) {
    if (mode == DeadZoneMode::Radial) return engine::math::Magnitude(n) > distance ? n : glm::vec2(0.0f);
    return {std::abs(n.x) > distance ? n.x : 0.0f, std::abs(n.y) > distance ? n.y : 0.0f};
}

}  // namespace game::player
