/*
 * Repaints the whole row on each call; a count of zero or less shows every set image off.
 */
#include "game/ui/StarFrame.h"

namespace game::ui {

void StarFrame::RefreshView(int count) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::ui::Image* image = stars[i].Get()) image->SetSprite(static_cast<int>(i) < count ? on : off);
}

}  // namespace game::ui
