#pragma once
// Rotator: turns its object continuously about its own axes, direction degrees per second of
// scaled time (decoration: fans, signs, pickups).
#include "engine/core/Component.h"
#include "engine/data/Fields.h"

#include <glm/vec3.hpp>

namespace game::flow {

class Rotator final : public engine::Component {
public:
    glm::vec3 direction{0.0f};

    void OnUpdate() override;

    static void Describe(engine::data::Fields<Rotator>& f) { f("direction", &Rotator::direction); }
};

}  // namespace game::flow
