/*
 * Records the target's starting height; without a target, startY keeps its value.
 */
#include "game/ui/AmmoItem.h"

namespace game::ui {

void AmmoItem::OnCreate() {
    if (engine::ui::RectTransform* t = target.Get()) startY = t->AnchoredPosition().y;
}

}  // namespace game::ui
