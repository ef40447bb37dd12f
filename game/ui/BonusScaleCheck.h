#pragma once
// Content rule of the finish screen: the sectors of every authored bonus scale cover the whole
// swing from 0 to 180 degrees after rounding, so an arrow stopped anywhere has a factor (a stop
// over a gap would give factor 0 and take the level's coins back). The content validator runs
// it over every template that holds a BonusScale.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"

#include <vector>

namespace game::ui {

struct BonusScaleCheck {
    static std::vector<engine::data::Problem> Run(engine::data::Assets& assets);
};

}  // namespace game::ui
