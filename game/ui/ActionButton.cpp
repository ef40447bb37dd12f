/*
 * Connects a button's click to the subclass's Action by way of OnClick.
 */
#include "game/ui/ActionButton.h"

namespace game::ui {

void ActionButton::OnCreate() {
    if (engine::ui::Button* b = button.Get()) {
        b->onClick.AddListener<&ActionButton::OnClick>(this);
        _hooked = true;
    }
}

void ActionButton::OnClick() { Action(); }

void ActionButton::OnDestroy() {
    // Without a button at creation no listener was added, so there is none to remove.
    if (!_hooked) return;
    if (engine::ui::Button* b = button.Get()) b->onClick.RemoveListener<&ActionButton::OnClick>(this);
}

}  // namespace game::ui
