#pragma once
// A row of unit pictures (health stars): the first `count` show `on`, the rest `off`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiCodecs.h"

#include <vector>

namespace game::ui {

class StarFrame final : public engine::Component {
public:
    const engine::ui::Sprite* on = nullptr;
    const engine::ui::Sprite* off = nullptr;
    std::vector<engine::Ref<engine::ui::Image>> stars;

    void RefreshView(int count);

    static void Describe(engine::data::Fields<StarFrame>& f) {
        f("on", &StarFrame::on)("off", &StarFrame::off)("stars", &StarFrame::stars);
    }
};

}  // namespace game::ui
