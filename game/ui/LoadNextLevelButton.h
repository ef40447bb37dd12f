#pragma once
// Loads the next level. After the last level of the list it hides itself at creation and is never
// hooked.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class LoadNextLevelButton final : public ActionButton {
public:
    void OnCreate() override;
    void Action() override;
    static void Describe(engine::data::Fields<LoadNextLevelButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
