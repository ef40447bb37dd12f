#pragma once
// Adds `coins` to the balance (a negative amount takes them away); a change the balance refuses does nothing.
#include "engine/data/Fields.h"
#include "game/ui/ActionButton.h"

#include <cstdint>

namespace game::ui {

class AddCoinsButton final : public ActionButton {
public:
    std::int32_t coins = 0;

    void Action() override;
    static void Describe(engine::data::Fields<AddCoinsButton>& f) {
        f.Base<ActionButton>();
        f("coins", &AddCoinsButton::coins);
    }
};

}  // namespace game::ui
