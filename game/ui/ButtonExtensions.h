#pragma once
// Switches a group of buttons at once (the finish screen locks its buttons while the bonus is
// decided). Buttons already gone are skipped.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

#include <span>

namespace game::ui {

struct ButtonExtensions {
    static void SetInteractable(std::span<const engine::Ref<engine::ui::Button>> buttons, bool isActive);
};

}  // namespace game::ui
