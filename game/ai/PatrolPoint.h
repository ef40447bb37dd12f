#pragma once
// One point of a patrol route: where it is (read at every use, so a route may move) and how long
// the enemy stands turning toward it before it sets off.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"

#include <glm/vec3.hpp>

namespace game::ai {

enum class PatrolType : std::int32_t { Loop = 0, Linear = 1, Random = 2 };
FOOTFALL_ENUM_NAMES(PatrolType, Loop, Linear, Random)

struct PatrolPoint {
    engine::Ref<engine::Object> Transform;
    float Delay = 0.0f;

    glm::vec3 Position() const { return Transform ? Transform->GetTransform().Position() : glm::vec3(0.0f); }

    static void Describe(engine::data::Fields<PatrolPoint>& f) {
        f.Required("Transform", &PatrolPoint::Transform)("Delay", &PatrolPoint::Delay, 0.0f);
    }
};

}  // namespace game::ai
