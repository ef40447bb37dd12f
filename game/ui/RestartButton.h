#pragma once
// Reloads the active scene by its build index.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class RestartButton final : public ActionButton {
public:
    void Action() override;
    static void Describe(engine::data::Fields<RestartButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
