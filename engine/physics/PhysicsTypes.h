#pragma once
// Small value types shared by bodies, colliders and queries.
#include <cstdint>
#include <limits>

namespace engine::physics {

// How AddForce and its relatives turn their argument into a change of velocity at the next step
// (Δt the fixed step, m the mass; torques use the inertia tensor in place of m).
enum class ForceMode : int {
    Force = 0,           // Δv = F·Δt/m
    Impulse = 1,         // Δv = F/m
    VelocityChange = 2,  // Δv = F
    Acceleration = 5,    // Δv = F·Δt
};

// Whether a query reports trigger volumes. UseGlobal reads Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Continuous detection sweeps a fast body between steps so it cannot pass through thin walls.
enum class CollisionDetectionMode : int { Discrete = 0, Continuous = 1 };

// Bits of Rigidbody::constraints: axes along which the body may not move or turn (world axes).
enum RigidbodyConstraints : std::uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
// What casts test when no mask is given: everything but the "Ignore Raycast" layer.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine::physics
