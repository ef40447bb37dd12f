#pragma once
// The main menu. Its buttons open the level select, the shop and the options over it; the menu
// stays open underneath, and each opened screen closes by its own controls.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/ui/View.h"

namespace game::ui {

class MenuView final : public View {
public:
    engine::Ref<View> levelView;
    engine::Ref<View> shopView;
    engine::Ref<View> optionsView;

    void OnClick_Play();
    void OnClick_Shop();
    void OnClick_Options();

    static void Describe(engine::data::Fields<MenuView>& f);
};

}  // namespace game::ui
