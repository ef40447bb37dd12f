#pragma once
// How one movement mode walks and turns: each state and action of an enemy holds its own, so a
// patrol strolls, a chase runs and an attack creeps.
#include "engine/data/Fields.h"

namespace game::ai {

struct MovementInfo {
    float Speed = 3.0f;          // world units per second
    float RotationSpeed = 3.0f;  // share of the remaining turn per second (1 or more per step: at once)
    float ReachDistance = 0.0f;  // a single straight path segment this short stops the walk

    static void Describe(engine::data::Fields<MovementInfo>& f) {
        f("Speed", &MovementInfo::Speed, 3.0f)("RotationSpeed", &MovementInfo::RotationSpeed, 3.0f)(
            "ReachDistance", &MovementInfo::ReachDistance, 0.0f);
    }
};

}  // namespace game::ai
