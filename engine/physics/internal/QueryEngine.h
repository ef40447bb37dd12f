#pragma once
// Ray casts, sphere sweeps and sphere overlaps on a PhysicsWorldImpl, writing straight into the
// caller's buffers. Scratch storage is kept between queries, so steady use allocates nothing.
// Internal.
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

class btCollisionObject;
class btConvexShape;

namespace engine::physics {
class Collider;
}

namespace engine::physics::internal {

class PhysicsWorldImpl;
struct ColliderRecord;
struct BodyRecord;

struct QueryFilter {
    std::uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = false;
    const BodyRecord* ignoreBody = nullptr;  // character sweeps leave out their own body
};

// A sweep result for the character mover.
struct SweepHit {
    bool hit = false;
    float fraction = 1.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    ColliderRecord* collider = nullptr;
};

class QueryEngine {
public:
    explicit QueryEngine(PhysicsWorldImpl& impl) : _impl(impl) {
        _overlaps.reserve(256);
        _owners.reserve(64);
        _stack.reserve(128);
    }

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const QueryFilter& filter,
                 RaycastHit& hit);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const QueryFilter& filter,
                   std::span<RaycastHit> hits);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    const QueryFilter& filter, RaycastHit& hit);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                      const QueryFilter& filter, std::span<RaycastHit> hits);
    int OverlapSphere(const glm::vec3& centre, float radius, const QueryFilter& filter, std::span<Collider*> results);

    // Colliders overlapping the sphere, as records (scratch, valid until the next query).
    const std::vector<ColliderRecord*>& OverlapRecords(const glm::vec3& centre, float radius, const QueryFilter& filter);
    // Sweeps a convex shape for the character mover, against solid colliders whose layers are in
    // filter.layerMask.
    SweepHit SweepConvex(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to, const glm::quat& rotation,
                         const QueryFilter& filter);

    // True when a collider passes the query's layer and trigger rules.
    static bool Accepts(const ColliderRecord& c, const QueryFilter& filter);
    void FillHit(ColliderRecord& c, RaycastHit& hit) const;

private:
    // Ray length for an unbounded query: far enough to leave everything in the world.
    float ClampLength(const glm::vec3& origin, float maxDistance);

    PhysicsWorldImpl& _impl;
    std::vector<ColliderRecord*> _overlaps;
    std::vector<ColliderRecord*> _owners;
    btNodeStack _stack;
};

}  // namespace engine::physics::internal
