// Bodies: building one from its colliders and settings, parking it when it leaves, moving it.
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::physics::internal {
namespace {

// Half extents give the full box through 2·2·2 = 8, so halves of 0.5, 1 and 0.5 give a volume of
// 2. A capsule is one sphere plus a cylinder of length 2·halfSegment. Meshes count as 0, which is
// why callers raise the result to at least 1e-9 before dividing by a total.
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

// The origin may be off by at most about 1e-6 units, since the length is compared squared. The
// inner fabs accepts w near -1 as well, because q and -q are the same rotation.
bool NearIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}

}  // namespace

// Bullet puts a body's origin at its centre of mass, while the object's origin can be elsewhere.
// comOffset is already scaled but still in the object's axes, so it only needs rotating here.
// ObjectPoseFromBody is the inverse, and the two must change together.
btTransform PhysicsWorldImpl::BodyFrameFromObject(const BodyRecord& b) const {
    const Transform& t = b.object->GetTransform();
    const glm::quat r = t.Rotation();
    return ToBt(t.Position() + r * b.comOffset, r);
}

// Rotation comes first because the offset is turned by it. An unrotated body at (0, 1, 0) with
// comOffset (0, 1, 0) gives an object at the origin.
void PhysicsWorldImpl::ObjectPoseFromBody(const BodyRecord& b, glm::vec3& position, glm::quat& rotation) const {
    const btTransform& w = b.body->getWorldTransform();
    rotation = ToGlm(w.getRotation());
    position = ToGlm(w.getOrigin()) - rotation * b.comOffset;
}

// Joints are disconnected first, while both of their bodies are still in the simulation. The
// record and its Bullet body survive the call, so RebuildBody can bring the same body back later.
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
        // Speeds are cleared so that nothing of the old motion is left on a body that waits
        // outside the simulation.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Triggers have collision objects of their own, which parking the body does not silence, so
    // they are really removed. RebuildBody adds them again through RefreshStandalone.
    for (ColliderRecord* t : b.triggers)
        if (t->objectInWorld) {
            _dynamics->removeCollisionObject(t->object.get());
            t->objectInWorld = false;
        }
    // Forces and moves requested but not yet applied are dropped, or they would act on the body
    // when it next enters.
    b.force = b.acceleration = b.impulse = b.velocityChange = glm::vec3(0.0f);
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = glm::vec3(0.0f);
    b.hasForces = b.movePending = b.rotatePending = b.movedThisStep = false;
    if (b.component) b.component->_inWorld = false;
    if (b.character) _contacts.Forget(*b.character);
}

// Makes a body inert while Bullet still lists it and keeps its broadphase proxy. inBullet is left
// alone here: both callers clear it themselves. Unpark undoes only the filter part, and
// RebuildBody sets shape, user index and activation state again.
void PhysicsWorldImpl::Park(BodyRecord& b) {
    btRigidBody& body = *b.body;
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    // The filter is consulted when a pair is formed, so zeroing the masks alone would leave the
    // existing pairs alive.
    _broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &_dispatcher);
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    body.setUserIndex(kParkedIndex);
    body.forceActivationState(DISABLE_SIMULATION);
    body.setCollisionShape(&_emptyShape);  // its colliders' shapes may be destroyed while it waits
    b.parked = true;
}

// Reads the filter from b.info, so RebuildBody must have filled that in before calling this.
void PhysicsWorldImpl::Unpark(BodyRecord& b) {
    btRigidBody& body = *b.body;
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(b.info.layerBits);
    proxy->m_collisionFilterMask = static_cast<int>(b.info.collideMask);
    // Bullet hands a body the world's gravity when it is added. A parked body is never added
    // again, so the same is done here.
    if (!b.Kinematic() && !(body.getFlags() & BT_DISABLE_WORLD_GRAVITY)) body.setGravity(_dynamics->getGravity());
    b.parked = false;
}

// Shape, mass and the rest are set by each rebuild.
void PhysicsWorldImpl::MakeBulletBody(BodyRecord& b) {
    // Zero mass and a null shape are placeholders. The user pointer set below is the record's own
    // address, so the record must not move in memory while its body exists.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    info.m_friction = 0.6f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyIndex);
}

// A body is rebuilt in phases: its settings read, its centre of mass found, its shape and
// inertia made, its motion settings and filter given to Bullet, then it takes its place.
void PhysicsWorldImpl::RebuildBody(BodyRecord& b) {
    DisconnectJoints(b);
    Transform& t = b.object->GetTransform();
    const glm::quat objRot = t.Rotation();
    ReadBodySettings(b);
    b.comLocal = CentreOfMass(b);
    b.comOffset = b.comLocal * t.LossyScale();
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
    btCollisionShape* shape = BodyShape(b);
    const float mass = b.Kinematic() ? 0.0f : b.mass;
    const btVector3 inertia = BodyInertia(b, *shape, mass);

    if (!b.body) MakeBulletBody(b);
    btRigidBody* body = b.body.get();
    const bool wasInBullet = b.inBullet;
    const btVector3 keepVelocity = wasInBullet ? body->getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 keepSpin = wasInBullet ? body->getAngularVelocity() : btVector3(0, 0, 0);
    if (wasInBullet) {
        Park(b);  // out of its pairs while it changes, without a new broadphase proxy
        b.inBullet = false;
    }
    SetMotion(b, *shape, mass, inertia);
    FillFilterInfo(b);

    // Pose: where the object is now, keeping the motion it had.
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    b.poseBehind = false;
    body->setLinearVelocity(b.Kinematic() ? btVector3(0, 0, 0) : keepVelocity);
    body->setAngularVelocity(b.Kinematic() ? btVector3(0, 0, 0) : keepSpin);
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    // A body without a solid collider (a living enemy's bone, carried by its animation) has
    // nothing to touch: it stays out of every pair and query, its broadphase box set aside.
    const bool aside = b.solids.empty();
    body->setUserIndex(aside ? kAsideIndex : kBodyIndex);
    if (b.parked) {
        Unpark(b);
        if (!aside) _dynamics->updateSingleAabb(body);
    } else {
        _dynamics->addRigidBody(body, static_cast<int>(b.info.layerBits), static_cast<int>(b.info.collideMask));
    }
    if (aside) _dynamics->PutAside(*body, b.id);
    b.inBullet = true;
    if (b.Kinematic()) {
        // Moved by its object, it must stay awake to push what it touches; set aside it touches
        // nothing, and asleep Bullet does not even work out its velocity.
        body->forceActivationState(aside ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
        body->setGravity(b.useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    }
    b.version = t.Version();
    if (b.component) b.component->_inWorld = true;

    for (ColliderRecord* s : b.triggers) RefreshStandalone(*s);
    if (b.hasJoints || _unresolvedJoints > 0) _jointsPending = true;
}

void PhysicsWorldImpl::ReadBodySettings(BodyRecord& b) {
    if (!b.component) {
        b.kinematic = true;
        b.useGravity = false;
        return;
    }
    const Rigidbody& rb = *b.component;
    b.mass = std::max(rb.mass, 1e-7f);
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.sleepSpeed = std::max(rb.sleepSpeed, 0.0f);
    b.sleepAngularSpeed = std::max(rb.sleepAngularSpeed, 0.0f);
    b.sleepDelay = std::max(rb.sleepDelay, 0.0f);
    b.useGravity = rb.useGravity;
    b.kinematic = rb.isKinematic;
    b.continuous = rb.collisionDetection == CollisionDetectionMode::Continuous;
    b.constraints = rb.constraints;
}

glm::vec3 PhysicsWorldImpl::CentreOfMass(const BodyRecord& b) const {
    if (b.character) return b.character->component->center;
    if (b.component && b.component->_hasCustomCenterOfMass) return b.component->_customCenterOfMass;
    // Averaged in the object's space, so a lone collider's centre is the centre of mass exactly.
    const Transform& t = b.object->GetTransform();
    glm::vec3 sum(0.0f);
    float total = 0.0f;
    for (const ColliderRecord* s : b.solids) {
        const WorldShape ws = s->component->GetWorldShape();
        const float v = std::max(Volume(ws), 1e-9f);
        const glm::vec3 local = &s->component->GetObject() == b.object ? s->component->center : t.InverseTransformPoint(ws.position);
        sum += local * v;
        total += v;
    }
    return total > 0.0f ? sum / total : glm::vec3(0.0f);
}

btCollisionShape* PhysicsWorldImpl::BodyShape(BodyRecord& b) {
    // A lone collider at the centre of mass is used directly, more go into a compound.
    b.usesCompound = false;
    if (b.solids.size() == 1 && NearIdentity(b.solids[0]->localToBody)) {
        b.solids[0]->childIndex = -1;
        return b.solids[0]->shape.get();
    }
    if (b.solids.empty()) return &_emptyShape;
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        b.compound->addChildShape(b.solids[i]->localToBody, b.solids[i]->shape.get());
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    b.usesCompound = true;
    return b.compound.get();
}

btVector3 PhysicsWorldImpl::BodyInertia(const BodyRecord& b, btCollisionShape& shape, float mass) {
    // Children share the mass by volume, each about the centre of mass.
    btVector3 inertia(0, 0, 0);
    if (mass <= 0.0f) return inertia;
    if (b.solids.empty()) return btVector3(1, 1, 1) * (0.1f * mass);
    if (!b.usesCompound) {
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    float total = 0.0f;
    for (const ColliderRecord* s : b.solids) total += std::max(Volume(s->dims), 1e-9f);
    for (const ColliderRecord* s : b.solids) {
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
    return inertia;
}

void PhysicsWorldImpl::SetMotion(BodyRecord& b, btCollisionShape& shape, float mass, const btVector3& inertia) {
    btRigidBody* body = b.body.get();
    body->setCollisionShape(&shape);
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
    body->setSleepingThresholds(b.sleepSpeed, b.sleepAngularSpeed);
    const std::uint32_t k = b.constraints;
    body->setLinearFactor(btVector3((k & kFreezePositionX) ? 0.0f : 1.0f, (k & kFreezePositionY) ? 0.0f : 1.0f,
                                    (k & kFreezePositionZ) ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3((k & kFreezeRotationX) ? 0.0f : 1.0f, (k & kFreezeRotationY) ? 0.0f : 1.0f,
                                     (k & kFreezeRotationZ) ? 0.0f : 1.0f));
    if (b.continuous && !b.Kinematic()) {
        // The swept sphere must fit inside the shape: a sweep stopped by a larger one would leave
        // the body short of the wall, never touching it.
        btVector3 lo, hi;
        shape.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float radius = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.8f);
    } else {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
    }
}

void PhysicsWorldImpl::FillFilterInfo(BodyRecord& b) {
    std::uint32_t layers = 0, mask = 0;
    for (const ColliderRecord* s : b.solids) {
        layers |= s->layerBit;
        mask |= s->collideMask;
    }
    b.info.kind = FilterInfo::kBody;
    b.info.dynamic = !b.Kinematic();
    b.info.trigger = false;
    b.info.hasBody = true;
    b.info.layerBits = layers;
    b.info.collideMask = mask;
    b.info.bodyId = b.id;
}

// Brings a lagging body to its object's pose before that pose is relied on, as Connect does when
// it measures joint frames. It costs nothing when the body is up to date.
void PhysicsWorldImpl::CatchUp(BodyRecord& b) {
    if (!b.poseBehind) return;
    Transform& t = b.object->GetTransform();
    TeleportBody(b, t.Position(), t.Rotation());
    b.version = t.Version();
}

// Takes an object pose, not a body pose, and leaves velocities alone.
void PhysicsWorldImpl::TeleportBody(BodyRecord& b, const glm::vec3& position, const glm::quat& rotation) {
    b.poseBehind = false;
    const btTransform frame = ToBt(position + rotation * b.comOffset, rotation);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    if (b.inBullet) {
        // A body set aside must keep the box it was given, so its proxy is not refreshed from the
        // new pose.
        if (!DynamicsWorld::IsAside(*b.body)) _dynamics->updateSingleAabb(b.body.get());
        if (!b.Kinematic()) b.body->activate(true);
    }
    for (ColliderRecord* t : b.triggers)
        if (t->objectInWorld) {
            // Trigger objects do not follow the body by themselves, so each is placed again from
            // the same frame.
            t->object->setWorldTransform(frame * t->localToBody);
            _dynamics->updateSingleAabb(t->object.get());
        }
}

void PhysicsWorldImpl::MarkBodyDirty(BodyRecord& b) {
    // The flag keeps a body from being queued twice, however many of its colliders change before
    // the rebuild.
    if (b.shapeDirty) return;
    b.shapeDirty = true;
    _dirtyBodies.push_back(&b);
}

void PhysicsWorldImpl::WakeUp(BodyRecord& b) {
    // Kinematic bodies keep the activation state RebuildBody chose, and a parked one must stay
    // disabled.
    if (b.inBullet && !b.Kinematic()) b.body->activate(true);
}

glm::vec3 PhysicsWorldImpl::ClosestPointOfBody(const BodyRecord& b, const glm::vec3& p, bool& inside) const {
    inside = false;
    glm::vec3 best = p;
    // -1 means no solid has been measured yet. Real values are squared distances, which are never
    // negative and order the same way as distances.
    float bestDistance = -1.0f;
    for (const ColliderRecord* s : b.solids) {
        bool in = false;
        const glm::vec3 q = ClosestPoint(SimulatedShape(*s), p, &in);
        // Being within one solid settles it for the whole body, so the point itself is returned
        // and the rest are not tested.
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
}  // namespace engine::physics::internal
