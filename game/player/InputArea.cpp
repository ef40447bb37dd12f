/*
 * Turns drags into a fading look vector and presses into short button taps. OnDrag sets
 * virtualPosition, which OnUpdate publishes and then fades; OnPointerDown starts Tap, which keeps
 * its button in _tapped until ReleaseTap.
 */
#include "game/player/InputArea.h"

#include "engine/core/Time.h"
#include "engine/math/VectorMath.h"

namespace game::player {

void InputArea::OnCreate() { vector2Action = glm::vec2(0.0f); }

void InputArea::OnDrag(const engine::ui::PointerEventData& e) {
    if (area && area->ContainsScreenPoint(e.position)) virtualPosition = e.delta * 0.5f * sens;
}

void InputArea::OnPointerDown(const engine::ui::PointerEventData& e) {
    StopAllRoutines();
    StartRoutine(Tap(e.position));
}

engine::Routine InputArea::Tap(glm::vec2 pressPosition) {
    if (buttonArea && inputButton && buttonArea->ContainsScreenPoint(pressPosition)) {
        inputButton->SetValue(true);
        _tapped = inputButton;
    }
    // A press outside buttonArea still goes on when an earlier tap was cut short: _tapped is then
    // set, and this routine must release it.
    if (!_tapped) co_return;
    co_await engine::EndOfFrame{};
    ReleaseTap();
}

void InputArea::ReleaseTap() {
    if (engine::ui::InputButton* b = _tapped.Get()) b->SetValue(false);
    _tapped = nullptr;
}

void InputArea::OnUpdate() {
    vector2Action = virtualPosition;
    virtualPosition = engine::math::Lerp(virtualPosition, glm::vec2(0.0f), returnLerpSpeed * engine::Time::Delta());
}

void InputArea::OnDisable() { ReleaseTap(); }

void InputArea::OnDestroy() {
    StopAllRoutines();
    ReleaseTap();
}

}  // namespace game::player
