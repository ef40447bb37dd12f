// The world's lifetime, its settings, the layer filters on pairs and the lookups from Bullet
// objects back to records.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <utility>

namespace engine::physics::internal {
namespace {

// Pairs each engine world with its simulation. The pointers don't own anything: the constructor
// adds an entry and ForgetWorld takes it out, so an entry must be gone before its simulation is
// freed.
std::vector<std::pair<const World*, PhysicsWorldImpl*>>& Registry() {
    static std::vector<std::pair<const World*, PhysicsWorldImpl*>> registry;
    return registry;
}

// Compound children of different layers: the pair filter saw only the union of the layers.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
    const auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
    // A shape with no record behind it can't be judged by layer, so its pair is let through.
    if (!ra || !rb) return true;
    return (ra->layerBit & rb->collideMask) != 0;
}

bool ChildPairAllowedCompound(const btCollisionShape* a, const btCollisionShape* b) { return ChildPairAllowed(a, b); }

// Asked by the pair cache before it stores a new overlap. A pair already stored isn't put to it
// again for removal, which is why a change of masks has to place everything anew.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorldImpl& impl) : _impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const FilterInfo* a = _impl.InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const FilterInfo* b = _impl.InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // InfoOf knows only standalone colliders and bodies in play; whatever carries another user
        // index, such as a parked body, pairs with nothing.
        if (!a || !b) return false;
        // Id 0 means no body. Without that test two standalone colliders, both 0, would count as
        // parts of one body and never meet.
        if (a->bodyId != 0 && a->bodyId == b->bodyId) return false;
        // Both sides must accept. For a body the bits are a union, so one matching layer is
        // enough: bits 0101 against mask 0100 leave 0100 and pass, and the child callbacks sort
        // out the rest.
        if (!(a->layerBits & b->collideMask) || !(b->layerBits & a->collideMask)) return false;
        if (a->dynamic || b->dynamic) return true;
        // Nothing simulated: only a trigger with a body on one side reports anything.
        return (a->trigger || b->trigger) && (a->hasBody || b->hasBody);
    }

private:
    const PhysicsWorldImpl& _impl;
};

// Bullet keeps pair algorithms and contact manifolds in fixed pools and goes to the heap for every
// one beyond them: a crowded level (hundreds of bodies, bullets making and ending pairs every step,
// the fallen enemies' ragdolls of ten bones each lying among them) needs far more than Bullet's
// default of 4096 each.
constexpr int kPoolSize = 16384;
// Bullet allocates these pools when the configuration is constructed, so the sizes have to be
// handed over there and can't be raised later.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
    return info;
}

}  // namespace

// --- Lifetime ------------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner, World& world, const PhysicsSettings& settings)
    : _owner(owner), _world(world), _settings(settings), _configuration(PoolSizes()), _dispatcher(&_configuration), _pairs(kPoolSize),
      _broadphase(&_pairs), _queries(*this), _contacts(*this) {
    _dynamics = std::make_unique<DynamicsWorld>(&_dispatcher, &_broadphase, &_solver, &_configuration);
    _dynamics->setGravity(ToBt(_settings.gravity));
    _pairFilter = std::make_unique<PairFilter>(*this);
    // Set before any object joins, since overlaps stored earlier would have skipped the filter.
    _broadphase.getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    // These two are globals of Bullet, shared by every simulation, so the functions may use only
    // what the shapes themselves carry.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowedCompound;
    _liveColliders.reserve(256);
    _liveBodies.reserve(128);
    _pendingColliders.reserve(64);
    _pendingBodies.reserve(32);
    _dirtyBodies.reserve(32);
    // Registered before the components below join, so a lookup by world already finds this
    // simulation while they do.
    Registry().emplace_back(&world, this);

    // Components that went live before this world existed join now.
    std::vector<Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    for (Rigidbody* b : bodies)
        if (b->IsLive()) BodyEnabled(*b);
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    // A collider that is created but not live gets only its record and shape; one not yet created
    // is passed over.
    for (Collider* c : colliders) {
        if (c->IsLive())
            ColliderEnabled(*c);
        else if (c->Created())
            ColliderCreated(*c);
    }
    std::vector<Joint*> joints;
    world.FindObjectsOfType(joints);
    for (Joint* j : joints)
        if (j->IsLive()) JointEnabled(*j);
}

void PhysicsWorldImpl::ForgetWorld() {
    auto& reg = Registry();
    // Matches on the simulation and never touches the world, which may already be gone. A second
    // call, as from the destructor, finds nothing and does no harm.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    ForgetWorld();
    // Joints go first because their constraints refer to the bodies. Components can outlive the
    // records, so each one's back pointer is cleared before the records are freed.
    for (auto& j : _joints) {
        if (j->constraint) _dynamics->removeConstraint(j->constraint);
        if (j->component) j->component->_record = nullptr;
    }
    for (auto& b : _bodies) {
        // A parked body is still held by the Bullet world although it is out of play, so either
        // flag calls for removal.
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
    // The filter is declared after the broadphase and so destroyed before it; the cache must not
    // keep a pointer to it.
    _broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

PhysicsWorldImpl* PhysicsWorldImpl::For(const World& world) {
    for (const auto& [w, impl] : Registry())
        if (w == &world) return impl;
    return nullptr;
}

void PhysicsWorldImpl::ForEach(void (*fn)(PhysicsWorldImpl&, const void*), const void* arg) {
    // The callback must not create or destroy a simulation: that changes the registry under this
    // loop.
    for (const auto& entry : Registry()) fn(*entry.second, arg);
}

// --- Settings and filters ------------------------------------------------------------------------

void PhysicsWorldImpl::ApplySettings(const PhysicsSettings& settings) {
    // Both comparisons need the old settings, so they come before the assignment.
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
    // Bullet's own setter reaches only bodies that are awake. This loop gives the new gravity to
    // sleeping ones too and wakes them, or a body at rest would ignore the change until something
    // touched it.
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
    // An attached trigger may have both a body and an object of its own, yet counts once.
    for (const ColliderRecord* c : _liveColliders) n += (c->objectInWorld || c->body) ? 1 : 0;
    return n;
}

// --- Lookups -------------------------------------------------------------------------------------

const FilterInfo* PhysicsWorldImpl::InfoOf(const btCollisionObject* object) const {
    if (!object) return nullptr;
    // The user index tells which record type the user pointer leads to, so it must be checked
    // before the cast.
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
    // Without a compound the body has at most one solid to name, and the child index is ignored.
    if (!b->usesCompound) return b->solids.empty() ? nullptr : b->solids.front();
    // A compound needs a real child: -1 or an index past the end gives null.
    if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRecord*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

btTransform PhysicsWorldImpl::ShapeTransform(const ColliderRecord& c) const {
    // A solid has no pose of its own and follows its body: with the body unrotated at (10, 0, 0)
    // and an offset of (0, 1, 0) it sits at (10, 1, 0). The order matters, as the offset is in the
    // body's frame.
    if (c.body && !c.IsTrigger() && c.body->body) return c.body->body->getWorldTransform() * c.localToBody;
    if (c.object) return c.object->getWorldTransform();
    // Neither placed on a body nor given an object: there is no simulated pose to report.
    return btTransform::getIdentity();
}

WorldShape PhysicsWorldImpl::SimulatedShape(const ColliderRecord& c) const {
    // A copy, so the record's dimensions stay as they were while position and rotation are
    // replaced by the simulated ones.
    WorldShape ws = c.dims;
    const btTransform t = ShapeTransform(c);
    ws.position = ToGlm(t.getOrigin());
    ws.rotation = ToGlm(t.getRotation());
    return ws;
}

Object& PhysicsWorldImpl::TargetObject(const ColliderRecord& c) const {
    if (c.body) return *c.body->object;
    // Without a body the component is used unchecked, so the record must still have one.
    return c.component->GetObject();
}
}  // namespace engine::physics::internal
