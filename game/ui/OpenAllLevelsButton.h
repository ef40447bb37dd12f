#pragma once
// Opens every level of the list with three stars, then reloads the scene so every screen rebuilds.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class OpenAllLevelsButton final : public ActionButton {
public:
    void Action() override;
    static void Describe(engine::data::Fields<OpenAllLevelsButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
