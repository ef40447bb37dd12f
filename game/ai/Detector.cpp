/*
 * Decides whether an enemy sees its target. CheckDetection adds up call time until a check is due,
 * filters by range and angle, and leaves the final word to CheckRaycastAll, which sorts the ray's
 * hits and judges the nearest one that is not the enemy itself. Without a target the ray test
 * fails, so nothing is seen.
 */
#include "game/ai/Detector.h"

#include "engine/core/World.h"
#include "engine/math/VectorMath.h"
#include "engine/physics/Physics.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <span>

namespace game::ai {

void Detector::Describe(engine::data::Fields<Detector>& f) {
    f("interval", &Detector::interval, 0.5f)("viewAngle", &Detector::viewAngle, 90.0f)(
        "minDistance", &Detector::minDistance, 1.0f)("maxDistance", &Detector::maxDistance, 1000.0f)(
        "target", &Detector::target)("layerMask", &Detector::layerMask);
}

void Detector::OnStart() { target = GetWorld().FindObjectOfType<player::Player>(); }

glm::vec3 Detector::DetectorPosition() const { return GetTransform().Position(); }

glm::vec3 Detector::TargetPosition() const {
    combat::Entity* t = target.Get();
    // The zero fallback cannot cause a sighting: CheckRaycastAll tests the target itself and
    // returns false.
    return t ? t->Center() : glm::vec3(0.0f);
}

glm::vec3 Detector::Direction() const { return engine::math::Normalize(glm::vec3(TargetPosition() - DetectorPosition())); }

bool Detector::CheckDetection(float dt) {
    intervalTimer += dt;
    if (intervalTimer < interval) return false;
    intervalTimer = 0.0f;
    const glm::vec3 from = DetectorPosition();
    const glm::vec3 to = TargetPosition();
    if (glm::distance(from, to) > minDistance) {
        const glm::vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
        if (glm::length(flat) > maxDistance) return false;
        // Half the opening lies on each side of forward: with viewAngle 90 a target 44 degrees off
        // passes and one at 45 fails.
        if (engine::math::Angle(GetTransform().Forward(), flat) >= viewAngle / 2.0f) return false;
    }
    return CheckRaycastAll(maxDistance);
}

bool Detector::CheckRaycastAll(float distance) {
    combat::Entity* t = target.Get();
    if (!t) return false;
    const glm::vec3 from = DetectorPosition();
    const int count = engine::physics::Physics::RaycastAll(from, TargetPosition() - from, std::span(_hits), distance,
                                                           layerMask.bits, engine::physics::QueryTriggerInteraction::Ignore);
    std::span<engine::physics::RaycastHit> hits(_hits.data(), static_cast<std::size_t>(count));
    // The loop below takes the first hit outside the enemy as the answer, so the hits must run
    // from near to far, or a wall in front of the player could be missed.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    const engine::Transform& self = GetTransform();
    const engine::Transform& targetTransform = t->Transform ? *t->Transform : t->GetTransform();
    for (const engine::physics::RaycastHit& hit : hits) {
        if (!hit.transform) continue;
        if (self.IsChildOf(*hit.transform) || hit.transform->IsChildOf(self)) continue;  // the enemy itself
        return hit.transform->IsChildOf(targetTransform);
    }
    return false;
}

}  // namespace game::ai
