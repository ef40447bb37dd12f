#pragma once
// Holds a list of exempted graphics, set on templates; nothing reads it yet and it does nothing
// of its own.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace game::ui {

class DisableUIInChildrens final : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Graphic>> exepionList;

    static void Describe(engine::data::Fields<DisableUIInChildrens>& f) {
        f("exepionList", &DisableUIInChildrens::exepionList);
    }
};

}  // namespace game::ui
