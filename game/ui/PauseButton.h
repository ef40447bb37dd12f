#pragma once
// Pauses a running game and resumes a frozen one; the time scale is the pause flag.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

namespace game::ui {

class PauseButton final : public ActionButton {
public:
    void Action() override;
    static void Describe(engine::data::Fields<PauseButton>& f) {
        f.Base<ActionButton>();
    }
};

}  // namespace game::ui
