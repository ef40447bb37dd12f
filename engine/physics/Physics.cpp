/*
 * Routes static physics calls to the current world and holds the one settings object of the
 * process. Queries go through Current(), which finds the PhysicsWorld or returns null, and null
 * turns into false or a count of 0. Setters change the global copy first and then push the change
 * to the live worlds, so worlds made later and worlds already running agree.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine::physics {
namespace {

PhysicsSettings& Global() {
    // Built on first use, so code that runs during static initialisation of another source file
    // can already read it.
    static PhysicsSettings settings;
    return settings;
}

PhysicsWorld* Current() {
    World* w = World::Current();
    PhysicsWorld* p = w ? PhysicsWorld::Find(*w) : nullptr;
    if (!p) {
        // One flag for the whole process: the error is logged the first time only, since queries
        // may run every frame. Later misses are silent.
        static bool warned = false;
        if (!warned) Log().error("Physics query with no PhysicsWorld in the current world; nothing is hit");
        warned = true;
    }
    return p;
}

void ApplyToAll() {
    // The lambda captures nothing and receives its data through the void pointer, so the cast
    // inside must name exactly the type passed as the last argument.
    internal::PhysicsWorldImpl::ForEach(
        [](internal::PhysicsWorldImpl& impl, const void* s) { impl.ApplySettings(*static_cast<const PhysicsSettings*>(s)); },
        &Global());
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Current();
    // When there is no world `hit` is left untouched, so callers must check the result before
    // reading it.
    return p && p->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> hits,
                        float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers) : 0;
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Current();
    return p && p->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           std::span<RaycastHit> hits, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Current();
    return p ? p->SphereCastAll(origin, radius, direction, hits, maxDistance, layerMask, triggers) : 0;
}

int Physics::OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> results,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapSphere(centre, radius, results, layerMask, triggers) : 0;
}

const PhysicsSettings& Physics::Settings() { return Global(); }

void Physics::ApplySettings(const PhysicsSettings& settings) {
    // The global copy must be replaced before ApplyToAll, which sends out Global() and would
    // otherwise spread the old values.
    Global() = settings;
    ApplyToAll();
}

void Physics::ResetSettings() { ApplySettings(PhysicsSettings()); }

glm::vec3 Physics::Gravity() { return Global().gravity; }

void Physics::SetGravity(const glm::vec3& gravity) {
    Global().gravity = gravity;
    // Pushes gravity alone instead of going through ApplySettings with the whole settings object.
    internal::PhysicsWorldImpl::ForEach(
        [](internal::PhysicsWorldImpl& impl, const void* g) { impl.SetGravity(*static_cast<const glm::vec3*>(g)); },
        &gravity);
}

bool Physics::QueriesHitTriggers() { return Global().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) {
    Global().queriesHitTriggers = hit;
    ApplyToAll();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The matrix stores which layers do collide, hence the negation. The change covers both orders
    // of the pair, and an index outside 0..31 changes nothing.
    Global().SetLayersCollide(a, b, !ignore);
    ApplyToAll();
}

// An index outside 0..31 reads as ignored, because LayersCollide answers false for it.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !Global().LayersCollide(a, b); }

}  // namespace engine::physics
