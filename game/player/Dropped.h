#pragma once
// The physics copy a gun leaves when it throws itself away: Drop pushes its body by force and
// spins it by torque about a random axis (both impulses), and logs where it starts and how fast.
// The copy then stays in the level as a free body.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>

namespace game::player {

class Dropped : public engine::Component {
public:
    engine::Ref<engine::physics::Rigidbody> rigidbody;

    void Drop(const glm::vec3& force, float torque);

    static void Describe(engine::data::Fields<Dropped>& f) { f.Required("rigidbody", &Dropped::rigidbody); }
};

}  // namespace game::player
