#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::physics::internal {
namespace {

constexpr int kParkedIndex = 0;  // a parked body: no filter info, so no pair and no query sees it
constexpr int kStandaloneIndex = 1;
constexpr int kBodyIndex = 2;

std::vector<std::pair<const World*, PhysicsWorldImpl*>>& Registry() {
    static std::vector<std::pair<const World*, PhysicsWorldImpl*>> registry;
    return registry;
}

// Compound children of different layers: the pair filter saw only the union of the layers.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
    const auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
    if (!ra || !rb) return true;
    return (ra->layerBit & rb->collideMask) != 0;
}

bool ChildPairAllowedCompound(const btCollisionShape* a, const btCollisionShape* b) { return ChildPairAllowed(a, b); }

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorldImpl& impl) : _impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const FilterInfo* a = _impl.InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const FilterInfo* b = _impl.InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->bodyId != 0 && a->bodyId == b->bodyId) return false;
        if (!(a->layerBits & b->collideMask) || !(b->layerBits & a->collideMask)) return false;
        if (a->dynamic || b->dynamic) return true;
        // Nothing simulated: only a trigger with a body on one side reports anything.
        return (a->trigger || b->trigger) && (a->hasBody || b->hasBody);
    }

private:
    const PhysicsWorldImpl& _impl;
};

// Bullet keeps pair algorithms and contact manifolds in fixed pools and goes to the heap for every
// one beyond them: a crowded level (hundreds of bodies, bullets making and ending pairs every step)
// needs more than Bullet's default of 4096 each.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

float Volume(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeKind::Sphere: return 4.18879f * s.radius * s.radius * s.radius;
        case ShapeKind::Capsule:
            return 4.18879f * s.radius * s.radius * s.radius + 6.28319f * s.radius * s.radius * s.halfSegment;
        case ShapeKind::Mesh: return 0.0f;
    }
    return 0.0f;
}

bool SameDims(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfSegment == b.halfSegment &&
           a.axis == b.axis && a.mesh == b.mesh && a.meshScale == b.meshScale;
}

bool NearIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}

// A collider's pose in its body's frame. On the body's own object it is exact in local space
// (no round trip through world coordinates far from the origin).
btTransform LocalToBody(const BodyRecord& b, const ColliderRecord& c, const btTransform& frameInverse) {
    const Transform& st = c.component->GetTransform();
    if (&c.component->GetObject() == b.object)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.component->center * st.LossyScale() - b.comOffset));
    return frameInverse * ToBt(st.TransformPoint(c.component->center), st.Rotation());
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    const float dq = std::fabs(a.getRotation().dot(b.getRotation()));
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f && dq > 1.0f - 1e-6f;
}

ShapeFields FieldsOf(Collider& c, const ShapeFields& dims) {
    ShapeFields f = dims;
    f.center = c.center;
    f.trigger = c.isTrigger;
    f.layer = c.GetObject().Layer();
    return f;
}

// Orthonormal basis whose x is `x` and whose z leans towards `zHint`.
btMatrix3x3 Basis(const glm::vec3& x, const glm::vec3& zHint) {
    glm::vec3 xa = glm::normalize(x);
    glm::vec3 z = zHint - xa * glm::dot(zHint, xa);
    if (glm::dot(z, z) < 1e-8f) {
        z = std::fabs(xa.y) < 0.9f ? glm::cross(xa, glm::vec3(0, 1, 0)) : glm::cross(xa, glm::vec3(1, 0, 0));
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, xa);
    return btMatrix3x3(xa.x, y.x, z.x, xa.y, y.y, z.y, xa.z, y.z, z.z);
}

}  // namespace

Collider* BodyRecord::DirectCollider() const { return solids.empty() ? nullptr : solids.front()->component; }

// --- Construction ------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner, World& world, const PhysicsSettings& settings)
    : _owner(owner), _world(world), _settings(settings), _configuration(PoolSizes()), _dispatcher(&_configuration), _queries(*this),
      _contacts(*this) {
    _dynamics = std::make_unique<DynamicsWorld>(&_dispatcher, &_broadphase, &_solver, &_configuration);
    _dynamics->setGravity(ToBt(_settings.gravity));
    _pairFilter = std::make_unique<PairFilter>(*this);
    _broadphase.getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowedCompound;
    _liveColliders.reserve(256);
    _liveBodies.reserve(128);
    _pendingColliders.reserve(64);
    _pendingBodies.reserve(32);
    _dirtyBodies.reserve(32);
    Registry().emplace_back(&world, this);

    // Components that went live before this world existed join now.
    std::vector<Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    for (Rigidbody* b : bodies)
        if (b->IsLive()) BodyEnabled(*b);
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (Collider* c : colliders)
        if (c->IsLive()) ColliderEnabled(*c);
    std::vector<Joint*> joints;
    world.FindObjectsOfType(joints);
    for (Joint* j : joints)
        if (j->IsLive()) JointEnabled(*j);
}

void PhysicsWorldImpl::ForgetWorld() {
    auto& reg = Registry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    ForgetWorld();
    for (auto& j : _joints) {
        if (j->constraint) _dynamics->removeConstraint(j->constraint.get());
        if (j->component) j->component->_record = nullptr;
    }
    for (auto& b : _bodies) {
        if (b->inBullet || b->parked) _dynamics->removeRigidBody(b->body.get());
        if (b->component) {
            b->component->_record = nullptr;
            b->component->_inWorld = false;
        }
    }
    for (auto& c : _colliders) {
        if (c->objectInWorld) _dynamics->removeCollisionObject(c->object.get());
        if (c->component) c->component->_record = nullptr;
    }
    _broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

PhysicsWorldImpl* PhysicsWorldImpl::For(const World& world) {
    for (const auto& [w, impl] : Registry())
        if (w == &world) return impl;
    return nullptr;
}

void PhysicsWorldImpl::ForEach(void (*fn)(PhysicsWorldImpl&, const void*), const void* arg) {
    for (const auto& entry : Registry()) fn(*entry.second, arg);
}

void PhysicsWorldImpl::ApplySettings(const PhysicsSettings& settings) {
    const bool filtersChanged = settings.collisionMasks != _settings.collisionMasks;
    const bool gravityChanged = settings.gravity != _settings.gravity;
    _settings = settings;
    if (gravityChanged) SetGravity(settings.gravity);
    if (!filtersChanged) return;
    // Which layers collide changed: place everything again (their contacts begin anew).
    for (ColliderRecord* c : _liveColliders) MarkPending(*c);
    for (BodyRecord* b : _liveBodies) MarkPending(*b);
}

void PhysicsWorldImpl::SetGravity(const glm::vec3& g) {
    _settings.gravity = g;
    _dynamics->setGravity(ToBt(g));
    for (BodyRecord* b : _liveBodies)
        if (b->inBullet && !b->Kinematic() && b->useGravity) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

std::size_t PhysicsWorldImpl::BodyCount() const {
    std::size_t n = 0;
    for (const BodyRecord* b : _liveBodies) n += b->inBullet ? 1 : 0;
    return n;
}

std::size_t PhysicsWorldImpl::ColliderCount() const {
    std::size_t n = 0;
    for (const ColliderRecord* c : _liveColliders) n += (c->objectInWorld || c->body) ? 1 : 0;
    return n;
}

// --- Records and lists ---------------------------------------------------------------------------

ColliderRecord& PhysicsWorldImpl::RecordFor(Collider& c) {
    if (c._record) return *c._record;
    auto rec = std::make_unique<ColliderRecord>();
    rec->id = _nextId++;
    rec->component = &c;
    rec->character = dynamic_cast<CharacterBody*>(&c);
    c._record = rec.get();
    if (rec->character) {
        auto body = std::make_unique<BodyRecord>();
        body->id = _nextId++;
        body->character = rec.get();
        body->object = &c.GetObject();
        rec->body = body.get();
        _bodies.push_back(std::move(body));
    }
    _colliders.push_back(std::move(rec));
    return *c._record;
}

BodyRecord& PhysicsWorldImpl::RecordFor(Rigidbody& b) {
    if (b._record) return *b._record;
    auto rec = std::make_unique<BodyRecord>();
    rec->id = _nextId++;
    rec->component = &b;
    rec->object = &b.GetObject();
    b._record = rec.get();
    _bodies.push_back(std::move(rec));
    return *b._record;
}

void PhysicsWorldImpl::MarkPending(ColliderRecord& c) {
    if (c.pending) return;
    c.pending = true;
    _pendingColliders.push_back(&c);
}

void PhysicsWorldImpl::MarkPending(BodyRecord& b) {
    if (b.pending) return;
    b.pending = true;
    _pendingBodies.push_back(&b);
}

void PhysicsWorldImpl::AddLive(ColliderRecord& c) {
    c.liveIndex = _liveColliders.size();
    _liveColliders.push_back(&c);
}

void PhysicsWorldImpl::RemoveLive(ColliderRecord& c) {
    if (c.liveIndex >= _liveColliders.size() || _liveColliders[c.liveIndex] != &c) return;
    ColliderRecord* last = _liveColliders.back();
    _liveColliders[c.liveIndex] = last;
    last->liveIndex = c.liveIndex;
    _liveColliders.pop_back();
}

void PhysicsWorldImpl::AddLive(BodyRecord& b) {
    int depth = 0;
    for (Transform* t = b.object->GetTransform().Parent(); t; t = t->Parent()) ++depth;
    b.depth = depth;
    auto at = std::upper_bound(_liveBodies.begin(), _liveBodies.end(), depth,
                               [](int d, const BodyRecord* r) { return d < r->depth; });
    _liveBodies.insert(at, &b);
}

void PhysicsWorldImpl::RemoveLive(BodyRecord& b) {
    auto it = std::find(_liveBodies.begin(), _liveBodies.end(), &b);
    if (it != _liveBodies.end()) _liveBodies.erase(it);
}

// --- Component events ----------------------------------------------------------------------------

void PhysicsWorldImpl::ColliderEnabled(Collider& c) {
    ColliderRecord& rec = RecordFor(c);
    if (rec.live) return;
    rec.live = true;
    AddLive(rec);
    MarkPending(rec);
    if (rec.character) {
        BodyRecord& b = *rec.body;
        b.live = true;
        AddLive(b);
        MarkPending(b);
    }
}

void PhysicsWorldImpl::ColliderDisabled(Collider& c) {
    if (!c._record || !c._record->live) return;
    ColliderRecord& rec = *c._record;
    rec.live = false;
    RemoveLive(rec);
    if (rec.character) {
        BodyRecord& b = *rec.body;
        b.live = false;
        RemoveLive(b);
        RemoveFromBullet(b);
        _contacts.Forget(rec);
        return;
    }
    Detach(rec);
}

void PhysicsWorldImpl::ColliderDestroyed(Collider& c) {
    if (!c._record) return;
    ColliderDisabled(c);
    ColliderRecord* rec = c._record;
    _pendingColliders.erase(std::remove(_pendingColliders.begin(), _pendingColliders.end(), rec), _pendingColliders.end());
    if (rec->character) {
        BodyRecord* b = rec->body;
        _pendingBodies.erase(std::remove(_pendingBodies.begin(), _pendingBodies.end(), b), _pendingBodies.end());
        _dirtyBodies.erase(std::remove(_dirtyBodies.begin(), _dirtyBodies.end(), b), _dirtyBodies.end());
        _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(), [b](const auto& p) { return p.get() == b; }),
                      _bodies.end());
    }
    // A body may point at the shape until its rebuild at the next flush.
    if (rec->shape) _retiredShapes.push_back(std::move(rec->shape));
    if (rec->meshBase) _retiredShapes.push_back(std::move(rec->meshBase));
    if (rec->meshData) _retiredMeshes.push_back(std::move(rec->meshData));
    c._record = nullptr;
    _colliders.erase(std::remove_if(_colliders.begin(), _colliders.end(), [rec](const auto& p) { return p.get() == rec; }),
                     _colliders.end());
}

void PhysicsWorldImpl::BodyEnabled(Rigidbody& b) {
    BodyRecord& rec = RecordFor(b);
    if (rec.live) return;
    rec.live = true;
    AddLive(rec);
    MarkPending(rec);
}

void PhysicsWorldImpl::BodyDisabled(Rigidbody& b) {
    if (!b._record || !b._record->live) return;
    BodyRecord& rec = *b._record;
    rec.live = false;
    RemoveLive(rec);
    RemoveFromBullet(rec);
    ReleaseColliders(rec);
}

void PhysicsWorldImpl::BodyDestroyed(Rigidbody& b) {
    if (!b._record) return;
    BodyDisabled(b);
    BodyRecord* rec = b._record;
    if (rec->parked) {
        _dynamics->removeRigidBody(rec->body.get());
        rec->parked = false;
    }
    for (auto& j : _joints)
        if (j->a == rec || j->b == rec) {
            if (j->constraint) _dynamics->removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->a = j->b = nullptr;
        }
    _pendingBodies.erase(std::remove(_pendingBodies.begin(), _pendingBodies.end(), rec), _pendingBodies.end());
    _dirtyBodies.erase(std::remove(_dirtyBodies.begin(), _dirtyBodies.end(), rec), _dirtyBodies.end());
    b._record = nullptr;
    b._inWorld = false;
    _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(), [rec](const auto& p) { return p.get() == rec; }),
                  _bodies.end());
}

void PhysicsWorldImpl::JointEnabled(Joint& j) {
    if (!j._record) {
        auto rec = std::make_unique<JointRecord>();
        rec->component = &j;
        j._record = rec.get();
        _joints.push_back(std::move(rec));
    }
    j._record->live = true;
    _jointsPending = true;
}

void PhysicsWorldImpl::JointDisabled(Joint& j) {
    if (!j._record) return;
    JointRecord& rec = *j._record;
    rec.live = false;
    if (rec.constraint) _dynamics->removeConstraint(rec.constraint.get());
    rec.constraint.reset();
    rec.a = rec.b = nullptr;
}

void PhysicsWorldImpl::JointDestroyed(Joint& j) {
    if (!j._record) return;
    JointDisabled(j);
    JointRecord* rec = j._record;
    j._record = nullptr;
    _joints.erase(std::remove_if(_joints.begin(), _joints.end(), [rec](const auto& p) { return p.get() == rec; }),
                  _joints.end());
}

// --- Placement -----------------------------------------------------------------------------------

BodyRecord* PhysicsWorldImpl::HomeOf(const ColliderRecord& c) const {
    if (c.character) return c.body;
    for (Transform* t = &c.component->GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->GetObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->_record && rb->_record->live) return rb->_record;
        }
    }
    return nullptr;
}

void PhysicsWorldImpl::Flush() {
    while (!_pendingBodies.empty() || !_pendingColliders.empty()) {
        for (std::size_t i = 0; i < _pendingBodies.size(); ++i) {
            BodyRecord& b = *_pendingBodies[i];
            b.pending = false;
            if (b.live) {
                if (!b.inBullet && !b.character) AdoptSubtree(b);
                if (!b.shapeDirty) {
                    b.shapeDirty = true;
                    _dirtyBodies.push_back(&b);
                }
            }
        }
        _pendingBodies.clear();
        for (std::size_t i = 0; i < _pendingColliders.size(); ++i) {
            ColliderRecord& c = *_pendingColliders[i];
            c.pending = false;
            PlaceCollider(c);
        }
        _pendingColliders.clear();
    }
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) {
        BodyRecord& b = *_dirtyBodies[i];
        if (!b.shapeDirty) continue;
        b.shapeDirty = false;
        if (b.live) RebuildBody(b);
    }
    _dirtyBodies.clear();
    if (_jointsPending) UpdateJoints();
    _retiredShapes.clear();
    _retiredMeshes.clear();
}

void PhysicsWorldImpl::AdoptSubtree(BodyRecord& b) {
    // Colliders of the object and of descendants down to the next object with a body.
    struct Walk {
        PhysicsWorldImpl& self;
        const BodyRecord& body;
        void Visit(Object& o) {
            for (const auto& comp : o.Components()) {
                if (&o != body.object)
                    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_record && rb->_record->live) return;
            }
            for (const auto& comp : o.Components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->_record && c->_record->live)
                    self.MarkPending(*c->_record);
            for (Transform* child : o.GetTransform().Children()) Visit(child->GetObject());
        }
    };
    Walk{*this, b}.Visit(*b.object);
}

void PhysicsWorldImpl::ReleaseColliders(BodyRecord& b) {
    if (b.character) return;
    while (!b.solids.empty() || !b.triggers.empty()) {
        ColliderRecord& c = b.solids.empty() ? *b.triggers.back() : *b.solids.back();
        Detach(c);
        if (c.live) MarkPending(c);
    }
}

void PhysicsWorldImpl::Detach(ColliderRecord& c) {
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    if (c.body && !c.character) {
        BodyRecord& b = *c.body;
        b.solids.erase(std::remove(b.solids.begin(), b.solids.end(), &c), b.solids.end());
        b.triggers.erase(std::remove(b.triggers.begin(), b.triggers.end(), &c), b.triggers.end());
        if (b.live && !b.shapeDirty) {
            b.shapeDirty = true;
            _dirtyBodies.push_back(&b);
        }
        c.body = nullptr;
        c.childIndex = -1;
    }
    _contacts.Forget(c);
}

void PhysicsWorldImpl::PlaceCollider(ColliderRecord& c) {
    if (!c.live) {
        if (!c.character) Detach(c);
        return;
    }
    Collider& comp = *c.component;
    const WorldShape ws = comp.GetWorldShape();
    if (!c.shape || !SameDims(ws, c.dims)) BuildShape(c, ws);
    ShapeFields dims;
    dims.dims = comp.ShapeDims();
    dims.mesh = comp.ShapeData();
    c.fields = FieldsOf(comp, dims);
    c.lossyScale = comp.GetTransform().LossyScale();
    c.version = comp.GetTransform().Version();
    c.layer = std::clamp(c.fields.layer, 0, kLayerCount - 1);
    c.layerBit = 1u << c.layer;
    c.collideMask = _settings.collisionMasks[static_cast<std::size_t>(c.layer)];

    if (c.character) {
        // The capsule is its own body's only shape.
        BodyRecord& b = *c.body;
        if (b.solids.empty()) b.solids.push_back(&c);
        if (!b.shapeDirty) {
            b.shapeDirty = true;
            _dirtyBodies.push_back(&b);
        }
        return;
    }

    BodyRecord* home = HomeOf(c);
    if (home && ws.kind == ShapeKind::Mesh) {
        if (!c.refused)
            Log().error("MeshCollider on '{}' is part of a body; mesh colliders are static level geometry only",
                        comp.GetObject().Name());
        c.refused = true;
        Detach(c);
        return;
    }
    c.refused = false;
    Detach(c);
    if (home) {
        c.body = home;
        (c.IsTrigger() ? home->triggers : home->solids).push_back(&c);
        if (!home->shapeDirty) {
            home->shapeDirty = true;
            _dirtyBodies.push_back(home);
        }
    } else {
        RefreshStandalone(c);
    }
}

void PhysicsWorldImpl::BuildShape(ColliderRecord& c, const WorldShape& ws) {
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }
    if (c.body && !c.body->shapeDirty) {
        c.body->shapeDirty = true;
        _dirtyBodies.push_back(c.body);
    }
    // The body may still point at the old shape until it is rebuilt at the end of the flush.
    if (c.shape) _retiredShapes.push_back(std::move(c.shape));
    if (c.meshBase) _retiredShapes.push_back(std::move(c.meshBase));
    if (c.meshData) _retiredMeshes.push_back(std::move(c.meshData));
    c.meshBase.reset();
    std::unique_ptr<btCollisionShape> shape;
    switch (ws.kind) {
        case ShapeKind::Box: {
            const btVector3 half = ToBt(glm::max(ws.halfExtents, glm::vec3(1e-4f)));
            auto box = std::make_unique<btBoxShape>(half);
            const float minHalf = std::min({half.x(), half.y(), half.z()});
            box->setMargin(std::min(0.04f, 0.2f * minHalf));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere: shape = std::make_unique<btSphereShape>(std::max(ws.radius, 1e-4f)); break;
        case ShapeKind::Capsule: {
            const float r = std::max(ws.radius, 1e-4f), h = 2.0f * ws.halfSegment;
            if (ws.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (ws.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ShapeKind::Mesh: {
            const TriangleMesh* mesh = ws.mesh;
            if (!mesh || mesh->TriangleCount() == 0 || mesh->vertices.empty()) {
                shape = std::make_unique<btEmptyShape>();
                break;
            }
            auto* indices = const_cast<int*>(reinterpret_cast<const int*>(mesh->indices.data()));
            auto* vertices = const_cast<btScalar*>(reinterpret_cast<const btScalar*>(mesh->vertices.data()));
            c.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->TriangleCount()), indices, static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), vertices, static_cast<int>(sizeof(glm::vec3)));
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true);
            if (ws.meshScale != glm::vec3(1.0f)) {
                shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(ws.meshScale));
                c.meshBase = std::move(bvh);
            } else {
                shape = std::move(bvh);
            }
            break;
        }
    }
    shape->setUserPointer(&c);
    c.shape = std::move(shape);
    c.dims = ws;
    if (c.object) c.object->setCollisionShape(c.shape.get());
}

void PhysicsWorldImpl::RefreshStandalone(ColliderRecord& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kStandaloneIndex);
    }
    btCollisionObject& o = *c.object;
    if (c.objectInWorld) {
        _dynamics->removeCollisionObject(&o);
        c.objectInWorld = false;
    }
    o.setCollisionShape(c.shape.get());
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    c.info.kind = FilterInfo::kStandalone;
    c.info.dynamic = false;
    c.info.trigger = c.IsTrigger();
    c.info.hasBody = c.body != nullptr;
    c.info.layerBits = c.layerBit;
    c.info.collideMask = c.collideMask;
    c.info.bodyId = c.body ? c.body->id : 0;
    if (c.body) {
        o.setWorldTransform(c.body->body->getWorldTransform() * c.localToBody);
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const Transform& t = c.component->GetTransform();
        o.setWorldTransform(ToBt(t.TransformPoint(c.component->center), t.Rotation()));
        // Static geometry sleeps: pairs with resting bodies cost nothing.
        o.forceActivationState(ISLAND_SLEEPING);
    }
    o.setInterpolationWorldTransform(o.getWorldTransform());
    _dynamics->addCollisionObject(&o, static_cast<int>(c.layerBit), static_cast<int>(c.collideMask));
    c.objectInWorld = true;
}

// --- Bodies --------------------------------------------------------------------------------------

btTransform PhysicsWorldImpl::BodyFrameFromObject(const BodyRecord& b) const {
    const Transform& t = b.object->GetTransform();
    const glm::quat r = t.Rotation();
    return ToBt(t.Position() + r * b.comOffset, r);
}

void PhysicsWorldImpl::ObjectPoseFromBody(const BodyRecord& b, glm::vec3& position, glm::quat& rotation) const {
    const btTransform& w = b.body->getWorldTransform();
    rotation = ToGlm(w.getRotation());
    position = ToGlm(w.getOrigin()) - rotation * b.comOffset;
}

void PhysicsWorldImpl::RemoveFromBullet(BodyRecord& b) {
    DisconnectJoints(b);
    if (b.inBullet) {
        // A rigidbody's Bullet object stays in the world when it leaves (pooled bullets come and
        // go every shot): removing and adding it again re-creates its broadphase proxy.
        if (b.component)
            Park(b);
        else
            _dynamics->removeRigidBody(b.body.get());
        b.inBullet = false;
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    for (ColliderRecord* t : b.triggers)
        if (t->objectInWorld) {
            _dynamics->removeCollisionObject(t->object.get());
            t->objectInWorld = false;
        }
    b.force = b.acceleration = b.impulse = b.velocityChange = glm::vec3(0.0f);
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = glm::vec3(0.0f);
    b.hasForces = b.movePending = b.rotatePending = b.movedThisStep = false;
    if (b.component) b.component->_inWorld = false;
    if (b.character) _contacts.Forget(*b.character);
}

void PhysicsWorldImpl::Park(BodyRecord& b) {
    btRigidBody& body = *b.body;
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    _broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &_dispatcher);
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    body.setUserIndex(kParkedIndex);
    body.forceActivationState(DISABLE_SIMULATION);
    body.setCollisionShape(&_emptyShape);  // its colliders' shapes may be destroyed while it waits
    b.parked = true;
}

void PhysicsWorldImpl::Unpark(BodyRecord& b) {
    btRigidBody& body = *b.body;
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(b.info.layerBits);
    proxy->m_collisionFilterMask = static_cast<int>(b.info.collideMask);
    body.setUserIndex(kBodyIndex);
    if (!b.Kinematic() && !(body.getFlags() & BT_DISABLE_WORLD_GRAVITY)) body.setGravity(_dynamics->getGravity());
    _dynamics->updateSingleAabb(&body);
    b.parked = false;
}

void PhysicsWorldImpl::RebuildBody(BodyRecord& b) {
    DisconnectJoints(b);
    Transform& t = b.object->GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::quat objRot = t.Rotation();

    // Settings as they stand now.
    if (b.component) {
        Rigidbody& rb = *b.component;
        b.mass = std::max(rb.mass, 1e-7f);
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.useGravity = rb.useGravity;
        b.kinematic = rb.isKinematic;
        b.continuous = rb.collisionDetection == CollisionDetectionMode::Continuous;
        b.constraints = rb.constraints;
    } else {
        b.kinematic = true;
        b.useGravity = false;
    }

    // Centre of mass.
    if (b.character) {
        b.comLocal = b.character->component->center;
    } else if (b.component && b.component->_hasCustomCenterOfMass) {
        b.comLocal = b.component->_customCenterOfMass;
    } else {
        // Averaged in the object's space, so a lone collider's centre is the centre of mass exactly.
        glm::vec3 sum(0.0f);
        float total = 0.0f;
        for (ColliderRecord* s : b.solids) {
            const WorldShape ws = s->component->GetWorldShape();
            const float v = std::max(Volume(ws), 1e-9f);
            const glm::vec3 local =
                &s->component->GetObject() == b.object ? s->component->center : t.InverseTransformPoint(ws.position);
            sum += local * v;
            total += v;
        }
        b.comLocal = total > 0.0f ? sum / total : glm::vec3(0.0f);
    }
    b.comOffset = b.comLocal * scale;
    const btTransform frame = ToBt(t.Position() + objRot * b.comOffset, objRot);
    const btTransform inverse = frame.inverse();

    for (ColliderRecord* s : b.solids) {
        s->localToBody = LocalToBody(b, *s, inverse);
        s->version = s->component->GetTransform().Version();
    }
    for (ColliderRecord* s : b.triggers) {
        s->localToBody = LocalToBody(b, *s, inverse);
        s->version = s->component->GetTransform().Version();
    }

    // Shape: a lone collider at the centre of mass is used directly, more go into a compound.
    btCollisionShape* shape = &_emptyShape;
    b.usesCompound = false;
    if (b.solids.size() == 1 && NearIdentity(b.solids[0]->localToBody)) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->childIndex = -1;
    } else if (!b.solids.empty()) {
        if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->addChildShape(b.solids[i]->localToBody, b.solids[i]->shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }

    // Mass and inertia: children share the mass by volume, each about the centre of mass.
    btVector3 inertia(0, 0, 0);
    const float mass = b.Kinematic() ? 0.0f : b.mass;
    if (mass > 0.0f) {
        if (b.solids.empty()) {
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        } else if (!b.usesCompound) {
            shape->calculateLocalInertia(mass, inertia);
        } else {
            float total = 0.0f;
            for (ColliderRecord* s : b.solids) total += std::max(Volume(s->dims), 1e-9f);
            for (ColliderRecord* s : b.solids) {
                const float m = mass * std::max(Volume(s->dims), 1e-9f) / total;
                btVector3 local;
                s->shape->calculateLocalInertia(m, local);
                const btMatrix3x3& r = s->localToBody.getBasis();
                const btVector3 d = s->localToBody.getOrigin();
                for (int i = 0; i < 3; ++i) {
                    // Diagonal of R·I·Rᵀ plus the parallel-axis term.
                    float rotated = 0.0f;
                    for (int k = 0; k < 3; ++k) rotated += r[i][k] * r[i][k] * local[k];
                    inertia[i] += rotated + m * (d.length2() - d[i] * d[i]);
                }
            }
        }
    }

    btRigidBody* body = b.body.get();
    if (!body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        b.body = std::make_unique<btRigidBody>(info);
        body = b.body.get();
        body->setUserPointer(&b);
        body->setUserIndex(kBodyIndex);
    }
    const bool wasInBullet = b.inBullet;
    const btVector3 keepVelocity = wasInBullet ? body->getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 keepSpin = wasInBullet ? body->getAngularVelocity() : btVector3(0, 0, 0);
    if (wasInBullet) {
        Park(b);  // out of its pairs while it changes, without a new broadphase proxy
        b.inBullet = false;
    }
    body->setCollisionShape(shape);
    body->setMassProps(mass, inertia);
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.Kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(b.useGravity ? (body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (body->getFlags() | BT_DISABLE_WORLD_GRAVITY));
    body->updateInertiaTensor();

    // Drag d: the speed keeps (1 − d·Δt) of itself per step; Bullet damps by (1 − c)^Δt.
    const float dt = std::max(_world.TimeData().fixedDelta, 1e-4f);
    auto damping = [dt](float d) {
        const float keep = std::clamp(1.0f - d * dt, 0.0f, 1.0f);
        return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
    };
    body->setDamping(damping(b.drag), damping(b.angularDrag));
    const std::uint32_t k = b.constraints;
    body->setLinearFactor(btVector3((k & kFreezePositionX) ? 0.0f : 1.0f, (k & kFreezePositionY) ? 0.0f : 1.0f,
                                    (k & kFreezePositionZ) ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3((k & kFreezeRotationX) ? 0.0f : 1.0f, (k & kFreezeRotationY) ? 0.0f : 1.0f,
                                     (k & kFreezeRotationZ) ? 0.0f : 1.0f));
    if (b.continuous && !b.Kinematic()) {
        // The swept sphere must fit inside the shape: a sweep stopped by a larger one would leave
        // the body short of the wall, never touching it.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float radius = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.8f);
    } else {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
    }

    // Filter information.
    std::uint32_t layers = 0, mask = 0;
    for (const ColliderRecord* s : b.solids) {
        layers |= s->layerBit;
        mask |= s->collideMask;
    }
    // A body without a solid collider (a living enemy's bone, carried by its animation) has
    // nothing to touch: no layers keep it out of every pair and query.
    b.info.kind = FilterInfo::kBody;
    b.info.dynamic = !b.Kinematic();
    b.info.trigger = false;
    b.info.hasBody = true;
    b.info.layerBits = layers;
    b.info.collideMask = mask;
    b.info.bodyId = b.id;

    // Pose: where the object is now, keeping the motion it had.
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    body->setLinearVelocity(b.Kinematic() ? btVector3(0, 0, 0) : keepVelocity);
    body->setAngularVelocity(b.Kinematic() ? btVector3(0, 0, 0) : keepSpin);
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    if (b.parked)
        Unpark(b);
    else
        _dynamics->addRigidBody(body, static_cast<int>(layers), static_cast<int>(mask));
    b.inBullet = true;
    if (b.Kinematic()) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
        body->setGravity(b.useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    }
    b.version = t.Version();
    if (b.component) b.component->_inWorld = true;

    for (ColliderRecord* s : b.triggers) RefreshStandalone(*s);
    _jointsPending = true;
}

void PhysicsWorldImpl::TeleportBody(BodyRecord& b, const glm::vec3& position, const glm::quat& rotation) {
    const btTransform frame = ToBt(position + rotation * b.comOffset, rotation);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    if (b.inBullet) {
        _dynamics->updateSingleAabb(b.body.get());
        if (!b.Kinematic()) b.body->activate(true);
    }
    for (ColliderRecord* t : b.triggers)
        if (t->objectInWorld) {
            t->object->setWorldTransform(frame * t->localToBody);
            _dynamics->updateSingleAabb(t->object.get());
        }
}

void PhysicsWorldImpl::MarkBodyDirty(BodyRecord& b) {
    if (b.shapeDirty) return;
    b.shapeDirty = true;
    _dirtyBodies.push_back(&b);
}

void PhysicsWorldImpl::WakeUp(BodyRecord& b) {
    if (b.inBullet && !b.Kinematic()) b.body->activate(true);
}

glm::vec3 PhysicsWorldImpl::ClosestPointOfBody(const BodyRecord& b, const glm::vec3& p, bool& inside) const {
    inside = false;
    glm::vec3 best = p;
    float bestDistance = -1.0f;
    for (const ColliderRecord* s : b.solids) {
        bool in = false;
        const glm::vec3 q = ClosestPoint(SimulatedShape(*s), p, &in);
        if (in) {
            inside = true;
            return p;
        }
        const float d = glm::dot(q - p, q - p);
        if (bestDistance < 0.0f || d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    if (bestDistance < 0.0f) inside = true;  // no collider: the caller uses the centre of mass
    return best;
}

// --- Joints --------------------------------------------------------------------------------------

void PhysicsWorldImpl::DisconnectJoints(BodyRecord& b) {
    for (auto& j : _joints)
        if (j->constraint && (j->a == &b || j->b == &b)) {
            _dynamics->removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->a = j->b = nullptr;
            _jointsPending = true;
        }
}

void PhysicsWorldImpl::UpdateJoints() {
    _jointsPending = false;
    for (auto& j : _joints)
        if (j->live && !j->constraint) Connect(*j);
}

void PhysicsWorldImpl::Connect(JointRecord& j) {
    Joint& joint = *j.component;
    auto* own = joint.GetObject().GetComponent<Rigidbody>();
    if (!own || !own->_record || !own->_record->inBullet) return;
    BodyRecord* a = own->_record;
    BodyRecord* b = nullptr;
    if (joint.connectedBody) {
        Rigidbody* other = joint.connectedBody.Get();
        if (!other->_record || !other->_record->inBullet) return;
        b = other->_record;
    }
    const Transform& t = joint.GetTransform();
    const glm::vec3 anchor = t.TransformPoint(joint.anchor);
    const glm::vec3 axis = t.TransformDirection(glm::length(joint.axis) > 1e-6f ? joint.axis : glm::vec3(1, 0, 0));

    std::unique_ptr<btTypedConstraint> constraint;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // Bullet turns hinges about the frame's z.
        btTransform world(Basis(axis, glm::vec3(0, 0, 1)), ToBt(anchor));
        const btMatrix3x3 m = world.getBasis();
        world.setBasis(btMatrix3x3(m[0][1], m[0][2], m[0][0], m[1][1], m[1][2], m[1][0], m[2][1], m[2][2], m[2][0]));
        const btTransform inA = a->body->getWorldTransform().inverse() * world;
        std::unique_ptr<btHingeConstraint> h;
        if (b)
            h = std::make_unique<btHingeConstraint>(*a->body, *b->body, inA, b->body->getWorldTransform().inverse() * world);
        else
            h = std::make_unique<btHingeConstraint>(*a->body, inA);
        if (hinge->useLimits) h->setLimit(glm::radians(hinge->minAngle), glm::radians(hinge->maxAngle));
        constraint = std::move(h);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        // Bullet twists about the frame's x and swings first about its z.
        const glm::vec3 swing = t.TransformDirection(cone->swingAxis);
        const btTransform world(Basis(axis, swing), ToBt(anchor));
        const btTransform inA = a->body->getWorldTransform().inverse() * world;
        std::unique_ptr<btConeTwistConstraint> c;
        if (b)
            c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, b->body->getWorldTransform().inverse() * world);
        else
            c = std::make_unique<btConeTwistConstraint>(*a->body, inA);
        c->setLimit(glm::radians(cone->swing1Limit), glm::radians(cone->swing2Limit), glm::radians(cone->twistLimit));
        constraint = std::move(c);
    } else {
        return;
    }
    _dynamics->addConstraint(constraint.get(), !joint.enableCollision);
    j.constraint = std::move(constraint);
    j.a = a;
    j.b = b;
}

// --- The step ------------------------------------------------------------------------------------

void PhysicsWorldImpl::SyncColliders() {
    for (std::size_t i = 0; i < _liveColliders.size(); ++i) {
        ColliderRecord& c = *_liveColliders[i];
        if (c.pending || c.refused) continue;
        Collider& comp = *c.component;
        const Transform& t = comp.GetTransform();
        ShapeFields dims;
        dims.dims = comp.ShapeDims();
        dims.mesh = comp.ShapeData();
        const ShapeFields f = FieldsOf(comp, dims);
        const std::uint32_t v = t.Version();
        if (v == c.version && f == c.fields) continue;
        if (f.trigger != c.fields.trigger || f.layer != c.fields.layer) {
            MarkPending(c);  // a different filter or a different place in its body
            continue;
        }
        if (v != c.version && !c.character && HomeOf(c) != c.body) {
            MarkPending(c);  // moved under (or out from under) a body
            continue;
        }
        const WorldShape ws = comp.GetWorldShape();
        c.version = t.Version();
        c.fields = f;
        if (!SameDims(ws, c.dims)) {
            BuildShape(c, ws);
            if (!c.body) RefreshStandalone(c);
            continue;
        }
        if (c.character) continue;  // its body follows the transform
        if (c.body) {
            BodyRecord& b = *c.body;
            const btTransform local = LocalToBody(b, c, BodyFrameFromObject(b).inverse());
            if (SameTransform(local, c.localToBody)) continue;
            if (c.IsTrigger()) {
                c.localToBody = local;
            } else if (b.usesCompound && c.childIndex >= 0) {
                c.localToBody = local;
                b.compound->updateChildTransform(c.childIndex, local, true);
                if (b.inBullet) _dynamics->updateSingleAabb(b.body.get());
            } else if (!b.shapeDirty) {
                b.shapeDirty = true;
                _dirtyBodies.push_back(&b);
            }
        } else if (c.objectInWorld) {
            c.object->setWorldTransform(ToBt(ws.position, ws.rotation));
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            _dynamics->updateSingleAabb(c.object.get());
        }
    }
}

void PhysicsWorldImpl::SyncBodies(float dt) {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.inBullet) continue;
        Transform& t = b.object->GetTransform();
        if (b.character) {
            if (t.Version() != b.version) {
                TeleportBody(b, t.Position(), t.Rotation());
                b.version = t.Version();
            }
            continue;
        }
        Rigidbody& rb = *b.component;
        if (rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-7f) != b.mass || rb.useGravity != b.useGravity ||
            (rb.collisionDetection == CollisionDetectionMode::Continuous) != b.continuous || rb.drag != b.drag ||
            rb.angularDrag != b.angularDrag || rb.constraints != b.constraints) {
            RebuildBody(b);
        }
        btRigidBody& body = *b.body;
        if (t.Version() != b.version) {
            TeleportBody(b, t.Position(), t.Rotation());
            b.version = t.Version();
        }
        if (b.movePending || b.rotatePending) {
            glm::vec3 p;
            glm::quat r;
            ObjectPoseFromBody(b, p, r);
            if (b.movePending) p = b.movePosition;
            if (b.rotatePending) r = b.moveRotation;
            b.movePending = b.rotatePending = false;
            if (b.Kinematic()) {
                // A kinematic move: Bullet derives the push velocity from the step's displacement.
                body.setWorldTransform(ToBt(p + r * b.comOffset, r));
                b.movedThisStep = true;
            } else {
                TeleportBody(b, p, r);
            }
        }
        if (b.hasForces) {
            if (!b.Kinematic()) {
                const float inv = 1.0f / b.mass;
                glm::vec3 dv = b.force * (dt * inv) + b.acceleration * dt + b.impulse * inv + b.velocityChange;
                const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
                btVector3 dw = invI * ToBt(b.torque * dt + b.angularImpulse) +
                               ToBt(b.angularAcceleration * dt + b.angularVelocityChange);
                dv *= ToGlm(body.getLinearFactor());
                dw *= body.getAngularFactor();
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                body.setAngularVelocity(body.getAngularVelocity() + dw);
                body.activate(true);
            }
            b.force = b.acceleration = b.impulse = b.velocityChange = glm::vec3(0.0f);
            b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = glm::vec3(0.0f);
            b.hasForces = false;
        }
        if (!b.Kinematic()) {
            const btVector3 w = body.getAngularVelocity();
            const float limit = rb.maxAngularVelocity;
            if (limit >= 0.0f && w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
        }
        b.preStepVelocity = ToGlm(body.getLinearVelocity());
    }
}

void PhysicsWorldImpl::MoveCharacters(float dt) {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.character || !b.inBullet) continue;
        b.character->character->Step(dt);
        b.preStepVelocity = b.character->character->Velocity();
    }
}

void PhysicsWorldImpl::PlaceAttachedTriggers() {
    for (BodyRecord* b : _liveBodies) {
        if (!b->inBullet || b->triggers.empty()) continue;
        const btTransform& frame = b->body->getWorldTransform();
        for (ColliderRecord* t : b->triggers) {
            if (!t->objectInWorld) continue;
            t->object->setWorldTransform(frame * t->localToBody);
            _dynamics->updateSingleAabb(t->object.get());
        }
    }
}

void PhysicsWorldImpl::WriteBack() {
    for (std::size_t i = 0; i < _liveBodies.size(); ++i) {
        BodyRecord& b = *_liveBodies[i];
        if (!b.inBullet || b.character) continue;
        if (b.Kinematic()) {
            if (!b.movedThisStep) continue;
            b.movedThisStep = false;
        } else if (!b.body->isActive()) {
            continue;
        }
        glm::vec3 p;
        glm::quat r;
        ObjectPoseFromBody(b, p, r);
        Transform& t = b.object->GetTransform();
        // Writing reads the parent's pose, which leaves the chain above clean: a later change up
        // there still reaches this transform's version, so its matrix can wait until someone
        // reads it.
        t.SetPositionAndRotation(p, r);
        b.version = t.Version();
        auto note = [&b](ColliderRecord* s) {
            Transform& st = s->component->GetTransform();
            if (&s->component->GetObject() != b.object) st.LocalToWorld();  // below the body: settle the chain
            s->version = st.Version();
        };
        for (ColliderRecord* s : b.solids) note(s);
        for (ColliderRecord* s : b.triggers) note(s);
    }
}

void PhysicsWorldImpl::Step(float dt) {
    Flush();
    SyncColliders();
    Flush();
    SyncBodies(dt);
    Flush();
    MoveCharacters(dt);
    PlaceAttachedTriggers();
    _dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    PlaceAttachedTriggers();
    _contacts.Process();
}

void PhysicsWorldImpl::ForgetContacts() { _contacts.Clear(); }

CharacterMover::Result PhysicsWorldImpl::MoveCharacter(ColliderRecord& c, const glm::vec3& motion, bool wasGrounded) {
    Flush();
    if (!c.character || !c.body || !c.body->inBullet) return {};
    return CharacterMover(*this, c).Move(motion, wasGrounded);
}

// --- Lookups -------------------------------------------------------------------------------------

const FilterInfo* PhysicsWorldImpl::InfoOf(const btCollisionObject* object) const {
    if (!object) return nullptr;
    switch (object->getUserIndex()) {
        case kStandaloneIndex: return &static_cast<const ColliderRecord*>(object->getUserPointer())->info;
        case kBodyIndex: return &static_cast<const BodyRecord*>(object->getUserPointer())->info;
        default: return nullptr;
    }
}

ColliderRecord* PhysicsWorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kStandaloneIndex) return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyIndex) return nullptr;
    const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
    if (!b->usesCompound) return b->solids.empty() ? nullptr : b->solids.front();
    if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRecord*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

btTransform PhysicsWorldImpl::ShapeTransform(const ColliderRecord& c) const {
    if (c.body && !c.IsTrigger() && c.body->body) return c.body->body->getWorldTransform() * c.localToBody;
    if (c.object) return c.object->getWorldTransform();
    return btTransform::getIdentity();
}

WorldShape PhysicsWorldImpl::SimulatedShape(const ColliderRecord& c) const {
    WorldShape ws = c.dims;
    const btTransform t = ShapeTransform(c);
    ws.position = ToGlm(t.getOrigin());
    ws.rotation = ToGlm(t.getRotation());
    return ws;
}

Object& PhysicsWorldImpl::TargetObject(const ColliderRecord& c) const {
    if (c.body) return *c.body->object;
    return c.component->GetObject();
}

}  // namespace engine::physics::internal
