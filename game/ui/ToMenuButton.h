#pragma once
// Back to the menu through the start-up scene (build index 0), whose loader opens the menu again.
// The time scale goes back to 1 first, so the next scene does not start frozen.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class ToMenuButton final : public ActionButton {
public:
    void Action() override;
    static void Describe(engine::data::Fields<ToMenuButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
