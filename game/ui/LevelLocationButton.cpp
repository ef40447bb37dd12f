/*
 * Passes a press to the level view, which answers by calling Select on the chosen tab and Unselect
 * on the others. Action leaves the outline alone, so the view alone decides which tab is marked.
 */
#include "game/ui/LevelLocationButton.h"

#include "game/ui/LevelView.h"

namespace game::ui {

void LevelLocationButton::Action() {
    if (LevelView* view = levelView.Get()) view->OnClick_LocationButton(this);
}

void LevelLocationButton::Select() {
    if (engine::Object* o = outline.Get()) o->SetActive(true);
}

void LevelLocationButton::Unselect() {
    if (engine::Object* o = outline.Get()) o->SetActive(false);
}

void LevelLocationButton::Describe(engine::data::Fields<LevelLocationButton>& f) {
    f.Base<ActionButton>();
    f("index", &LevelLocationButton::index)("outline", &LevelLocationButton::outline)("levelView", &LevelLocationButton::levelView);
}

}  // namespace game::ui
