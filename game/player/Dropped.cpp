/*
 * Throws a body with two impulses, a push and a twist; without a body it logs an error and does
 * nothing else.
 */
#include "game/player/Dropped.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game::player {

void Dropped::Drop(const glm::vec3& force, float torque) {
    engine::physics::Rigidbody* body = rigidbody.Get();
    if (!body) {
        engine::Log().error("{}: Dropped has no rigidbody to throw", GetObject().Name());
        return;
    }
    body->AddForce(force, engine::physics::ForceMode::Impulse);
    // The random axis has length one, so torque alone sets how strong the twist is.
    body->AddTorque(engine::Random::Global().OnUnitSphere() * torque, engine::physics::ForceMode::Impulse);
    const glm::vec3 p = body->Position();
    const glm::vec3 v = body->Velocity();
    engine::Log().info("Dropped {}: position ({:.2f}, {:.2f}, {:.2f}), velocity ({:.2f}, {:.2f}, {:.2f})",
                       GetObject().Name(), p.x, p.y, p.z, v.x, v.y, v.z);
}

}  // namespace game::player
