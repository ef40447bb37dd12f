/*
 * Applies one interactable state to a whole group of buttons, resolving each reference just before
 * use.
 */
#include "game/ui/ButtonExtensions.h"

namespace game::ui {

void ButtonExtensions::SetInteractable(std::span<const engine::Ref<engine::ui::Button>> buttons, bool isActive) {
    for (const engine::Ref<engine::ui::Button>& b : buttons)
        if (engine::ui::Button* button = b.Get()) button->SetInteractable(isActive);
}

}  // namespace game::ui
