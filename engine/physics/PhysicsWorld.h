#pragma once
// PhysicsWorld: the simulation of one engine World (its loaded scene and survivors), a
// WorldSystem registered with that world for as long as it exists. Create it next to the
// world (before or after the objects) and destroy it before the world; colliders, bodies and
// joints find it by themselves.
//
// SimulateStep, once per fixed step, in this order: new and removed components join or leave;
// transform writes, field changes, move requests and accumulated forces reach the simulation;
// character bodies move; the simulation advances one step; moved bodies write their transforms;
// then trigger-begin callbacks, then collision-begin callbacks. A scene change forgets the
// contacts of the old scene.
//
// Queries see the state of the last step (plus colliders that joined since). They fill
// caller-owned buffers, return how many entries they wrote, and allocate nothing. Layer masks
// test the layer of each collider's object. Directions need not be unit length.
#include "engine/core/WorldSystem.h"
#include "engine/physics/DebugLine.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <memory>
#include <span>

namespace engine {
class Object;
class World;
}

namespace engine::physics {

class Collider;
namespace internal {
class PhysicsWorldImpl;
}

class PhysicsWorld final : public WorldSystem {
public:
    // Uses Physics::Settings().
    explicit PhysicsWorld(World& world);
    PhysicsWorld(World& world, const PhysicsSettings& settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The simulation of a world, or nullptr when it has none.
    static PhysicsWorld* Find(const World& world);

    World& GetWorld() const;
    const PhysicsSettings& Settings() const;
    void ApplySettings(const PhysicsSettings& settings);
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // --- Queries ------------------------------------------------------------------------------
    // Nearest hit along the ray; a collider containing the origin is not hit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, in no particular order, one per collider.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> hits,
                   float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest collider met by a sphere swept along the ray; colliders the sphere already
    // overlaps at the origin are skipped.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the sweep meets, in no particular order; those overlapping at the origin
    // come with distance 0, point (0, 0, 0) and normal −direction.
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, std::span<RaycastHit> hits,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere, once each, in no particular order.
    int OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> results,
                      std::uint32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Makes the records, shapes and Bullet bodies of the colliders and bodies under root now,
    // active or not, with no hook run: switching them on later in play (a pooled bullet's first
    // flight, a door's pieces) then allocates nothing. They join the simulation only when they
    // become live, in the same order as without it.
    void Prepare(Object& root);

    // Joins what was added or changed since the last step now, as every query does first. A
    // program that looks at the world between frames (a bot) calls it before looking, and a
    // replay of its play, which does not look, at the same point: otherwise whether anyone looked
    // would decide when new bodies join, and with it the simulation.
    void Flush();

    // --- Debug view ---------------------------------------------------------------------------
    // Wireframes of what `what` selects (DebugDrawBits) into out; returns the count written.
    std::size_t DebugLines(std::span<DebugLine> out, std::uint32_t what = kDrawEverything) const;

    // Bodies and colliders currently in the simulation.
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;

    // --- WorldSystem --------------------------------------------------------------------------
    void SimulateStep(float step) override;
    void SceneUnloading(Scene& scene) override;
    void SceneLoaded(Scene& scene) override;
    void WorldDestroyed() override;

    internal::PhysicsWorldImpl& Impl() const { return *_impl; }

private:
    std::unique_ptr<internal::PhysicsWorldImpl> _impl;
};

}  // namespace engine::physics
