#pragma once
// An enemy's eyes: its object's position is where the enemy looks from, its forward where it
// looks. CheckDetection is the timed sighting used while patrolling (a check every `interval`
// seconds of calls: a horizontal range, a view cone, then a clear line of sight; within
// minDistance only the line of sight counts). CheckRaycastAll is the line-of-sight test alone,
// which attacks use before they start. The ray skips the enemy's own colliders: those on the
// chain from its root down to the detector and those below the detector.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/data/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "game/combat/Entity.h"

#include <glm/vec3.hpp>

#include <array>

namespace game::ai {

class Detector : public engine::Component {
public:
    float interval = 0.5f;
    float viewAngle = 90.0f;  // full opening of the cone, degrees
    float minDistance = 1.0f;
    float maxDistance = 1000.0f;
    engine::Ref<combat::Entity> target;
    engine::data::LayerMask layerMask;

    glm::vec3 DetectorPosition() const;
    // The target's centre (position plus CenterOfsset).
    glm::vec3 TargetPosition() const;
    glm::vec3 Direction() const;

    bool CheckDetection(float dt);
    bool CheckRaycastAll(float distance);

    void OnStart() override;

    static void Describe(engine::data::Fields<Detector>& f);

private:
    float intervalTimer = 0.0f;
    std::array<engine::physics::RaycastHit, 32> _hits{};
};

}  // namespace game::ai
