#pragma once
// A coloured line segment in world space, the unit of every debug view (colliders, bodies,
// navigation polygons). Producers fill caller-owned buffers; the renderer draws them later.
#include "engine/math/Types.h"

#include <cstdint>

namespace engine::physics {

struct DebugLine {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    math::Color colour;
};

// What PhysicsWorld::DebugLines draws.
enum DebugDrawBits : std::uint32_t {
    kDrawStaticColliders = 1u << 0,   // colliders without a body
    kDrawBodyColliders = 1u << 1,     // colliders of simulated and kinematic bodies
    kDrawTriggers = 1u << 2,
    kDrawBodyAxes = 1u << 3,          // a small cross at each body's centre of mass
    kDrawEverything = 0xffffffffu,
};

namespace debug_colours {
inline constexpr math::Color kStatic{0.55f, 0.55f, 0.6f, 1.0f};
inline constexpr math::Color kDynamic{0.2f, 0.9f, 0.3f, 1.0f};
inline constexpr math::Color kSleeping{0.1f, 0.45f, 0.15f, 1.0f};
inline constexpr math::Color kKinematic{0.3f, 0.6f, 1.0f, 1.0f};
inline constexpr math::Color kTrigger{1.0f, 0.8f, 0.1f, 1.0f};
inline constexpr math::Color kNavigation{0.1f, 0.8f, 0.9f, 1.0f};
}  // namespace debug_colours

}  // namespace engine::physics
