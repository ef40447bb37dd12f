#pragma once
// Physics: the static face of physics for game code. Queries run on the PhysicsWorld of the
// current World (see PhysicsWorld.h for what each does); without one they log an error and
// report nothing. Settings are process-wide: layer names, the collision matrix, gravity and the
// trigger default apply to every PhysicsWorld made afterwards, and ApplySettings and the
// setters below also update the live ones.
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <span>

namespace engine::physics {

class Collider;

class Physics {
public:
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> hits,
                          float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                             std::span<RaycastHit> hits, float maxDistance = kInfinity,
                             std::uint32_t layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> results,
                             std::uint32_t layerMask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static const PhysicsSettings& Settings();
    static void ApplySettings(const PhysicsSettings& settings);
    // Back to PhysicsSettings() (tests).
    static void ResetSettings();

    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine::physics
