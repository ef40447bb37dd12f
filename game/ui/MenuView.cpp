/*
 * Each handler opens the screen its reference points to and does nothing when that reference is
 * unset.
 */
#include "game/ui/MenuView.h"

namespace game::ui {

void MenuView::OnClick_Play() {
    if (View* v = levelView.Get()) v->Open();
}

void MenuView::OnClick_Shop() {
    if (View* v = shopView.Get()) v->Open();
}

void MenuView::OnClick_Options() {
    if (View* v = optionsView.Get()) v->Open();
}

void MenuView::Describe(engine::data::Fields<MenuView>& f) {
    f.Base<View>();
    f("levelView", &MenuView::levelView)("shopView", &MenuView::shopView)("optionsView", &MenuView::optionsView);
    // These names are plain strings, so renaming a handler does not change the name registered
    // here.
    f.Method("OnClick_Play", &MenuView::OnClick_Play)
        .Method("OnClick_Shop", &MenuView::OnClick_Shop)
        .Method("OnClick_Options", &MenuView::OnClick_Options);
}

}  // namespace game::ui
