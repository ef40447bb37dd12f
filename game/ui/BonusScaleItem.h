#pragma once
// One sector of the bonus scale: it starts at the angle of its own object's rotation (see
// BonusScale) and spans `degree` degrees; an arrow inside it gives `factor`.
#include "engine/core/Component.h"
#include "engine/data/Fields.h"

namespace game::ui {

class BonusScaleItem final : public engine::Component {
public:
    float factor = 1.0f;
    float degree = 0.0f;

    static void Describe(engine::data::Fields<BonusScaleItem>& f) {
        f("factor", &BonusScaleItem::factor, 1.0f)("degree", &BonusScaleItem::degree);
    }
};

}  // namespace game::ui
