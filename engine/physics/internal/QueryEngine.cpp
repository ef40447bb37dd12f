/*
 * Answers ray, sphere-sweep and sphere-overlap queries against the Bullet world. Rays and sweeps
 * go through Bullet's own tests with a callback; overlaps walk the broadphase trees directly.
 * Either way a whole Bullet object is filtered first, then the individual collider behind a
 * result, because one body can hold colliders with different layers. Callbacks keep either the
 * nearest hit or one hit per collider, and the colliders' components are filled in once the test
 * is over. The sphere casts run an overlap at the origin first. Scratch vectors are shared between
 * queries, so one query must finish with them before the next begins.
 */
#include "engine/physics/internal/QueryEngine.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

// Vectors of length 1e-5 or less become exactly zero instead of being divided by almost nothing.
// The casts compare against that zero to turn down a missing direction.
glm::vec3 UnitOrZero(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.0f);
}

// Coarse test on a whole Bullet object. A body's layerBits combine the layers of its solid
// colliders, so passing here means only that some collider may match: a body with solids on layers
// 1 and 3 passes a mask for layer 3 alone, and Accepts must still reject the solid on layer 1.
bool ObjectPasses(const PhysicsWorldImpl& impl, const btCollisionObject* object, const QueryFilter& filter) {
    const FilterInfo* f = impl.InfoOf(object);
    if (!f) return false;
    if (f->trigger && !filter.hitTriggers) return false;
    if (filter.ignoreBody && f->bodyId == filter.ignoreBody->id) return false;
    return (f->layerBits & filter.layerMask) != 0;
}

// Bullet uses m_triangleIndex for two things: the triangle of a mesh, or the child of a compound
// shape. Without shape info the result is -1.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The collider's shape at the origin of its own frame, with p brought into that frame: tests
// run there without turning Bullet's basis into a quaternion.
WorldShape LocalShape(const PhysicsWorldImpl& impl, const ColliderRecord& c, const glm::vec3& p, glm::vec3& localP) {
    // dims carries kind and sizes but no maintained pose, so the copy gets an identity pose and
    // the point is moved instead.
    WorldShape s = c.dims;
    s.position = glm::vec3(0.0f);
    s.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    localP = ToGlm(impl.ShapeTransform(c).invXform(ToBt(p)));
    return s;
}

// Hits of one query, at most one per collider (the nearest), written into the caller's buffer.
struct HitList {
    std::span<RaycastHit> out;
    // Has to have at least out.size() entries, since both are written at the same index.
    ColliderRecord** owners;  // parallel to out, to spot repeats
    int count = 0;

    // Hits stay in the order they arrive, not sorted by distance. When the buffer is full a new
    // collider is dropped, but one already listed can still get nearer: with room for two and A at
    // 5, B at 3, a hit on C at 1 is lost while A at 4 replaces A at 5.
    void Add(ColliderRecord* c, const RaycastHit& hit) {
        for (int i = 0; i < count; ++i)
            if (owners[i] == c) {
                if (hit.distance < out[static_cast<std::size_t>(i)].distance) out[static_cast<std::size_t>(i)] = hit;
                return;
            }
        if (static_cast<std::size_t>(count) >= out.size()) return;
        out[static_cast<std::size_t>(count)] = hit;
        owners[count++] = c;
    }
};

// What the result callbacks share: the collider a Bullet result names, when the query takes it,
// and the hit it makes, kept as the nearest or added to the query's list.
ColliderRecord* AcceptedCollider(const PhysicsWorldImpl& impl, const QueryFilter& filter, const btCollisionObject* object,
                                 const btCollisionWorld::LocalShapeInfo* info) {
    // Null means the result is to be ignored, either because no collider is found for it or
    // because the filter refuses that one collider.
    ColliderRecord* c = impl.ColliderOf(object, ChildIndexOf(info));
    return c && QueryEngine::Accepts(*c, filter) ? c : nullptr;
}

// Only the basis is applied: a normal is a direction, so the object's position must not shift it.
btVector3 WorldNormal(const btVector3& normal, bool inWorldSpace, const btCollisionObject* object) {
    return inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
}

// Collects hits in one of two modes, chosen by whether `all` is set. In list mode `best` and
// `bestCollider` stay untouched, so they say nothing about whether something was hit.
struct KeptHits {
    HitList* all = nullptr;  // every collider's nearest hit, or only the nearest of all
    RaycastHit best;
    ColliderRecord* bestCollider = nullptr;

    // True when the hit is the query's new nearest one; false when it went to the list.
    bool Keep(ColliderRecord& c, const btVector3& point, const btVector3& normal, float distance,
              const btCollisionWorld::LocalShapeInfo* info) {
        RaycastHit hit;
        hit.point = ToGlm(point);
        hit.normal = UnitOrZero(ToGlm(normal));
        hit.distance = distance;
        // For a compound the same number is a child index, which would mislead the caller as a
        // triangle, so non-mesh colliders report -1.
        hit.triangleIndex = c.dims.kind == ShapeKind::Mesh ? ChildIndexOf(info) : -1;
        if (all) {
            all->Add(&c, hit);
            // False tells the callback to leave its closest fraction alone; lowering it would make
            // Bullet skip the farther colliders that the list still wants.
            return false;
        }
        // Distances are not compared here. This relies on Bullet reporting only hits within
        // m_closestHitFraction, which the callbacks lower after each kept hit.
        best = hit;
        bestCollider = &c;
        return true;
    }
};

// Holds references to the world and filter, so both must outlive the test. Rejected hits return
// the unchanged m_closestHitFraction, which lets the ray go on to whatever lies behind.
class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const PhysicsWorldImpl& impl, const QueryFilter& filter, const btVector3& from, const btVector3& to,
                HitList* all)
        : _impl(impl), _filter(filter), _from(from), _to(to) {
        // Triangles struck from behind are ignored, so a ray can leave a mesh through its back
        // faces without a hit.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        kept.all = all;
    }

    // Bullet asks this before testing the object's shape, so refused objects cost no narrow-phase
    // work.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(_impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), _filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderRecord* c = AcceptedCollider(_impl, _filter, r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        // A ray that starts inside a solid shape does not hit it.
        if (c->dims.kind != ShapeKind::Mesh) {
            glm::vec3 origin;
            const WorldShape local = LocalShape(_impl, *c, ToGlm(_from), origin);
            // Tested against this one collider, not its whole body: a ray starting inside one
            // solid of a body can still hit another solid of it.
            if (ContainsPoint(local, origin)) return m_closestHitFraction;
        }
        const btVector3 n = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_collisionObject);
        // The fraction is relative to the ray as clamped: 0.25 on a ray of 40 units gives a
        // distance of 10.
        if (!kept.Keep(*c, _from.lerp(_to, r.m_hitFraction), n, r.m_hitFraction * (_to - _from).length(), r.m_localShapeInfo))
            return m_closestHitFraction;
        // Shortens the ray to this hit, so that Bullet reports only nearer ones from here on.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }

    KeptHits kept;

private:
    const PhysicsWorldImpl& _impl;
    const QueryFilter& _filter;
    btVector3 _from, _to;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    // `skip` may be null, and is otherwise kept by pointer, so the vector must not change during
    // the sweep. `direction` has to be of unit length for the facing test, and `length` turns
    // fractions into distances.
    SweepCallback(const PhysicsWorldImpl& impl, const QueryFilter& filter, const std::vector<ColliderRecord*>* skip,
                  const btVector3& direction, float length, HitList* all)
        : _impl(impl), _filter(filter), _skip(skip), _direction(direction), _length(length) {
        kept.all = all;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(_impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), _filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderRecord* c = AcceptedCollider(_impl, _filter, r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        if (_skip && std::find(_skip->begin(), _skip->end(), c) != _skip->end()) return m_closestHitFraction;
        // The normal is compared with the sweep in world space. Sweeping along +x, a wall with
        // normal -x gives -1 and blocks; a floor with normal +y gives 0 and is passed over.
        const btVector3 n = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_hitCollisionObject);
        // Only what the sweep runs into blocks it: a contact it slides past or moves away from
        // (touching at the start) is no hit.
        if (n.dot(_direction) > -1e-3f) return m_closestHitFraction;
        // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it needs no
        // transform.
        if (!kept.Keep(*c, r.m_hitPointLocal, n, r.m_hitFraction * _length, r.m_localShapeInfo)) return m_closestHitFraction;
        bestFraction = r.m_hitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    KeptHits kept;
    // Stays 1 when nothing blocks the sweep, and also in list mode, where Keep returns false.
    float bestFraction = 1.0f;

private:
    const PhysicsWorldImpl& _impl;
    const QueryFilter& _filter;
    const std::vector<ColliderRecord*>* _skip;
    btVector3 _direction;
    float _length;
};

// Any triangle of a mesh within the sphere (in the mesh's space).
class TriangleOverlap final : public btTriangleCallback {
public:
    TriangleOverlap(const glm::vec3& centre, float radius) : _centre(centre), _r2(radius * radius) {}
    void processTriangle(btVector3* t, int, int) override {
        // The walk over the triangles cannot be stopped from here, so once one has matched the
        // rest return at once.
        if (hit) return;
        const glm::vec3 q = ClosestPointOnTriangle(_centre, ToGlm(t[0]), ToGlm(t[1]), ToGlm(t[2]));
        // Compares squared lengths to avoid a root; a triangle exactly at the radius counts as
        // overlapping.
        hit = glm::dot(q - _centre, q - _centre) <= _r2;
    }
    bool hit = false;

private:
    glm::vec3 _centre;
    float _r2;
};

// Exact test behind the broadphase's boxes. Solid kinds are answered by the shape's own formula; a
// mesh has no such formula and is searched triangle by triangle.
bool Overlaps(const PhysicsWorldImpl& impl, const ColliderRecord& c, const glm::vec3& centre, float radius) {
    if (c.dims.kind != ShapeKind::Mesh) {
        glm::vec3 local;
        const WorldShape shape = LocalShape(impl, c, centre, local);
        return OverlapsSphere(shape, local, radius);
    }
    const auto* concave = dynamic_cast<const btConcaveShape*>(c.shape.get());
    // Also taken when the record has no shape yet, since casting a null pointer gives null.
    if (!concave) return false;
    const btTransform t = impl.ShapeTransform(c);
    // A btTransform of this kind rotates and moves without scaling, so the radius holds unchanged
    // in the mesh's space.
    const glm::vec3 local = ToGlm(t.invXform(ToBt(centre)));
    TriangleOverlap cb(local, radius);
    // The box only picks out candidate triangles; the callback decides with the true distance to
    // the sphere.
    concave->processAllTriangles(&cb, ToBt(local - glm::vec3(radius)), ToBt(local + glm::vec3(radius)));
    return cb.hit;
}

// Visitor for the broadphase trees. A leaf is one Bullet object whose box meets the query's box,
// and may stand for several colliders.
struct Candidates final : btDbvt::ICollide {
    PhysicsWorldImpl& impl;
    const QueryFilter& filter;
    glm::vec3 centre;
    float radius;
    std::vector<ColliderRecord*>& out;

    Candidates(PhysicsWorldImpl& i, const QueryFilter& f, const glm::vec3& c, float r, std::vector<ColliderRecord*>& o)
        : impl(i), filter(f), centre(c), radius(r), out(o) {}

    void Consider(ColliderRecord* c) {
        if (c && QueryEngine::Accepts(*c, filter) && Overlaps(impl, *c, centre, radius)) out.push_back(c);
    }
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!ObjectPasses(impl, object, filter)) return;
        const FilterInfo* f = impl.InfoOf(object);
        // The kind decides what the user pointer leads to, so it must be checked before the cast
        // to BodyRecord below.
        if (f->kind == FilterInfo::kStandalone) {
            Consider(impl.ColliderOf(object, -1));
            return;
        }
        const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
        // Each solid is tested by itself, so only those that touch the sphere are returned. A
        // body's triggers are not here: they have standalone objects and arrive as leaves of their
        // own.
        for (ColliderRecord* s : b->solids) Consider(s);
    }
};

}  // namespace

// Applies the same rules as ObjectPasses, but to one collider with its own layer, which makes it
// the deciding test.
bool QueryEngine::Accepts(const ColliderRecord& c, const QueryFilter& filter) {
    if (!(c.layerBit & filter.layerMask)) return false;
    if (c.IsTrigger() && !filter.hitTriggers) return false;
    if (filter.ignoreBody && c.body == filter.ignoreBody) return false;
    return true;
}

// Sets only the owner fields; point, normal and distance must already be in `hit`. A collider
// without a body reports its own transform, and a character body has no Rigidbody component, so
// rigidbody is null for it.
void QueryEngine::FillHit(ColliderRecord& c, RaycastHit& hit) const {
    hit.collider = c.component;
    hit.rigidbody = c.body ? c.body->component : nullptr;
    hit.transform = c.body ? &c.body->object->GetTransform() : &c.component->GetTransform();
}

// Reach is the distance to the centre of the world's bounds, plus half their diagonal, plus 1.
// With bounds from -100 to 100 on each axis and an origin 50 from the centre, that is 50 + 173.2 +
// 1 = 224.2: a request for 1000 becomes 224.2, 30 stays 30, and -5 becomes 0.
float QueryEngine::ClampLength(const glm::vec3& origin, float maxDistance) {
    btVector3 min, max;
    _impl.Broadphase().getBroadphaseAabb(min, max);
    const glm::vec3 lo = ToGlm(min), hi = ToGlm(max);
    const float reach = glm::length(origin - (lo + hi) * 0.5f) + glm::length(hi - lo) * 0.5f + 1.0f;
    if (!(maxDistance < reach)) return reach;  // also catches infinity and NaN
    return std::max(maxDistance, 0.0f);
}

// On a miss, a zero direction or a length of zero, returns false and leaves `hit` as it was.
bool QueryEngine::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          const QueryFilter& filter, RaycastHit& hit) {
    // Has to come before ClampLength, which reads the broadphase's bounds.
    _impl.Flush();
    const glm::vec3 dir = UnitOrZero(direction);
    const float length = ClampLength(origin, maxDistance);
    if (dir == glm::vec3(0.0f) || length <= 0.0f) return false;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(_impl, filter, from, to, nullptr);
    _impl.Bullet().rayTest(from, to, cb);
    if (!cb.kept.bestCollider) return false;
    hit = cb.kept.best;
    FillHit(*cb.kept.bestCollider, hit);
    return true;
}

int QueryEngine::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            const QueryFilter& filter, std::span<RaycastHit> hits) {
    _impl.Flush();
    const glm::vec3 dir = UnitOrZero(direction);
    const float length = ClampLength(origin, maxDistance);
    if (dir == glm::vec3(0.0f) || length <= 0.0f || hits.empty()) return 0;
    // The list points into this vector, so it must not be resized until the hits have been filled.
    _owners.assign(hits.size(), nullptr);
    HitList list{hits, _owners.data()};
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(_impl, filter, from, to, &list);
    _impl.Bullet().rayTest(from, to, cb);
    // Owners are looked up only now, so hits replaced by nearer ones along the way cost nothing
    // extra.
    for (int i = 0; i < list.count; ++i) FillHit(*list.owners[i], hits[static_cast<std::size_t>(i)]);
    return list.count;
}

// Does not flush; the public queries do that before calling. The result is the shared scratch
// vector, cleared by the next call, so callers use it up or copy from it first.
const std::vector<ColliderRecord*>& QueryEngine::OverlapRecords(const glm::vec3& centre, float radius,
                                                               const QueryFilter& filter) {
    _overlaps.clear();
    Candidates policy(_impl, filter, centre, radius, _overlaps);
    const btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(centre - glm::vec3(radius)), ToBt(centre + glm::vec3(radius)));
    btDbvtBroadphase& bp = _impl.Broadphase();
    // Bullet's dynamic-tree broadphase keeps moving and resting objects in separate trees, and
    // both have to be searched.
    for (btDbvt& set : bp.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, _stack, policy);
    return _overlaps;
}

int QueryEngine::OverlapSphere(const glm::vec3& centre, float radius, const QueryFilter& filter,
                               std::span<Collider*> results) {
    _impl.Flush();
    // A negative radius is treated as 0, which asks for the colliders at that point.
    const auto& found = OverlapRecords(centre, std::max(radius, 0.0f), filter);
    // Colliders beyond the caller's buffer are dropped, and the returned count covers only what
    // was written.
    const std::size_t n = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < n; ++i) results[i] = found[i]->component;
    return static_cast<int>(n);
}

bool QueryEngine::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                             const QueryFilter& filter, RaycastHit& hit) {
    _impl.Flush();
    const glm::vec3 dir = UnitOrZero(direction);
    const float length = ClampLength(origin, maxDistance);
    if (dir == glm::vec3(0.0f) || length <= 0.0f || radius <= 0.0f) return false;
    // Colliders already touching the sphere at the start are left out of the sweep, so a cast that
    // begins against a wall reports what lies beyond it.
    const auto& skip = OverlapRecords(origin, radius, filter);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb(_impl, filter, &skip, ToBt(dir), length, nullptr);
    _impl.Bullet().convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.kept.bestCollider) return false;
    hit = cb.kept.best;
    FillHit(*cb.kept.bestCollider, hit);
    return true;
}

int QueryEngine::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                               const QueryFilter& filter, std::span<RaycastHit> hits) {
    _impl.Flush();
    const glm::vec3 dir = UnitOrZero(direction);
    const float length = ClampLength(origin, maxDistance);
    if (dir == glm::vec3(0.0f) || length <= 0.0f || radius <= 0.0f || hits.empty()) return 0;
    // Overlaps at the origin first; they are also what the sweep must leave out.
    const std::vector<ColliderRecord*>& skip = OverlapRecords(origin, radius, filter);
    _owners.assign(hits.size(), nullptr);
    HitList list{hits, _owners.data()};
    // Start overlaps have no real contact, so they get distance 0, a zero point and a normal
    // facing back along the cast. Being added first, they also take places in the buffer before
    // any swept hit.
    for (ColliderRecord* c : skip) {
        RaycastHit h;
        h.point = glm::vec3(0.0f);
        h.normal = -dir;
        h.distance = 0.0f;
        list.Add(c, h);
    }
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb(_impl, filter, &skip, ToBt(dir), length, &list);
    _impl.Bullet().convexSweepTest(&sphere, from, to, cb, 0.0f);
    for (int i = 0; i < list.count; ++i) FillHit(*list.owners[i], hits[static_cast<std::size_t>(i)]);
    return list.count;
}

// Unlike the public casts it neither flushes nor leaves out start overlaps, so a collider touched
// at the start can block when its normal faces the motion.
SweepHit QueryEngine::SweepConvex(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to,
                                  const glm::quat& rotation, const QueryFilter& filter) {
    SweepHit result;
    const glm::vec3 delta = to - from;
    const float length = glm::length(delta);
    // Guards the division by length below; too short a move reports no hit and fraction 1, that
    // is, free to move.
    if (length < 1e-7f) return result;
    const btQuaternion r = ToBt(rotation);
    SweepCallback cb(_impl, filter, nullptr, ToBt(delta / length), length, nullptr);
    _impl.Bullet().convexSweepTest(&shape, btTransform(r, ToBt(from)), btTransform(r, ToBt(to)), cb, 0.0f);
    if (!cb.kept.bestCollider) return result;
    result.hit = true;
    // A share of the whole move from `from` to `to`: 0.25 on a move of 2 units means contact after
    // 0.5.
    result.fraction = cb.bestFraction;
    result.normal = cb.kept.best.normal;
    result.point = cb.kept.best.point;
    result.collider = cb.kept.bestCollider;
    return result;
}

}  // namespace engine::physics::internal
