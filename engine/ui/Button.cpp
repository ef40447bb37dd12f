/*
 * Sends pointer clicks and code presses through one interactability check.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
    if (IsInteractableNow()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine::ui
