#pragma once
// One star of the rating screen: lit while its `render` (the lit image) is active.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

namespace game::ui {

class RateStarItem final : public engine::Component {
public:
    engine::Ref<engine::Object> render;

    bool IsSelected() const { return render && render->ActiveSelf(); }
    void Select() {
        if (render) render->SetActive(true);
    }
    void Unselect() {
        if (render) render->SetActive(false);
    }

    static void Describe(engine::data::Fields<RateStarItem>& f) { f("render", &RateStarItem::render); }
};

}  // namespace game::ui
