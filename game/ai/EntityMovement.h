#pragma once
// Walks an enemy's body along the navigation mesh and turns it toward a point, once per physics
// step through its brain. It has no agent: every Move recomputes the path from the body's
// position into one reused path object and steers only along the first segment, easing the
// velocity by at most boostSpeed per second. Speed, turning and the stopping distance come from
// the brain's current state (or action), read anew at every use.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavMeshPath.h"
#include "game/ai/MovementInfo.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}
namespace engine::physics {
class Rigidbody;
}

namespace game::ai {

class EntityBrain;

class EntityMovement : public engine::Component {
public:
    float boostSpeed = 3.0f;
    engine::Ref<ai::EntityBrain> EntityBrain;
    glm::vec3 LastVelocity{0.0f};  // never has a vertical part
    float LastRotation = 0.0f;     // yaw before minus yaw after the last turn, degrees

    engine::Transform* Transform() const;
    engine::physics::Rigidbody* Rigidbody() const;
    const ai::MovementInfo& MovementInfo() const;
    float Speed() const { return MovementInfo().Speed; }
    float RotationSpeed() const { return MovementInfo().RotationSpeed; }
    float ReachDistance() const { return MovementInfo().ReachDistance; }
    // Where the body is in the simulation (not its transform).
    glm::vec3 Position() const;

    void Move(const glm::vec3& targetPosition, float dt);
    void Rotate(const glm::vec3& targetPosition, float dt);

    const engine::nav::NavMeshPath& Path() const { return navMeshPath; }

    void OnEnable() override;

    static void Describe(engine::data::Fields<EntityMovement>& f);

protected:
    engine::nav::NavMeshPath navMeshPath;
};

}  // namespace game::ai
