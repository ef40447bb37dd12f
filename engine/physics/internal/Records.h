#pragma once
// What the world keeps for each collider, body and joint component. Records live from the first
// time their component is enabled until it is destroyed, so taking a component out of the
// simulation and back (pooled bullets) reuses every Bullet object. Internal.
#include "engine/physics/WorldShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace engine {
class Object;
}

namespace engine::physics {
class CharacterBody;
class Collider;
class Joint;
class Rigidbody;
}  // namespace engine::physics

namespace engine::physics::internal {

struct BodyRecord;

// Room for `count` entries in a std::vector or a Bullet array, grown by halves at least so that a
// long run of new records stays linear.
template <class Array, class Count>
void Room(Array& a, Count count) {
    if (a.capacity() < count) a.reserve(std::max(count, a.capacity() + a.capacity() / 2));
}

// What a Bullet collision object's user index says its user pointer is.
constexpr int kParkedIndex = 0;      // a body out of the simulation: no pair and no query sees it
constexpr int kStandaloneIndex = 1;  // a ColliderRecord
constexpr int kBodyIndex = 2;        // a BodyRecord
constexpr int kAsideIndex = 3;       // a body without a solid collider: simulated, but it touches nothing

// What a Bullet collision object's user pointer leads to: enough to filter pairs and queries
// without looking further.
struct FilterInfo {
    enum Kind : std::uint8_t { kStandalone, kBody };
    Kind kind = kStandalone;
    bool dynamic = false;   // a simulated (non-kinematic) body
    bool trigger = false;
    bool hasBody = false;   // a body, or a trigger that belongs to one
    std::uint32_t layerBits = 0;    // layers present (a body: all its solid colliders)
    std::uint32_t collideMask = 0;  // layers they collide with
    std::uint64_t bodyId = 0;       // 0 when no body is involved
};

// The fields a collider's shape was built from; any difference means a rebuild.
struct ShapeFields {
    glm::vec3 center{0.0f};
    glm::vec4 dims{0.0f};
    const void* mesh = nullptr;
    bool trigger = false;
    int layer = 0;
    friend bool operator==(const ShapeFields&, const ShapeFields&) = default;
};

bool SameDims(const WorldShape& a, const WorldShape& b);

struct ColliderRecord {
    FilterInfo info;  // of the standalone object (static collider, or a trigger of a body)
    std::uint64_t id = 0;
    Collider* component = nullptr;
    CharacterBody* character = nullptr;  // set when the collider is a character body's capsule
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> meshBase;          // unscaled triangle shape under a scaled one
    std::unique_ptr<btStridingMeshInterface> meshData;
    WorldShape dims;        // kind and sizes of `shape` (its pose is not kept here)
    ShapeFields fields;     // what `shape` and the flags were built from
    glm::vec3 lossyScale{1.0f};
    std::unique_ptr<btCollisionObject> object;  // standalone use
    bool objectInWorld = false;
    BodyRecord* body = nullptr;  // the body it is part of
    int childIndex = -1;         // in the body's compound
    btTransform localToBody = btTransform::getIdentity();  // solid part of a body, or trigger of one
    std::uint32_t version = 0;   // transform version last seen
    int layer = 0;
    std::uint32_t layerBit = 1;
    std::uint32_t collideMask = 0xffffffffu;
    bool live = false;       // enabled and on an active object: wants to be in the simulation
    bool pending = false;    // in the world's list of colliders to (re)place
    bool refused = false;    // a mesh under a body: reported once, then left out
    std::size_t liveIndex = 0;

    bool IsTrigger() const { return fields.trigger; }
    // What the shape and the filter would be built from now.
    ShapeFields CurrentFields() const;
};

struct BodyRecord {
    FilterInfo info;
    std::uint64_t id = 0;
    Rigidbody* component = nullptr;       // nullptr for a character body
    ColliderRecord* character = nullptr;  // a character body's own capsule
    Object* object = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    bool usesCompound = false;
    bool inBullet = false;     // added to the Bullet world
    bool parked = false;       // still in the Bullet world, but out of everything (see Park)
    bool live = false;
    bool pending = false;
    bool shapeDirty = false;
    std::size_t liveIndex = 0;
    int depth = 0;             // hierarchy depth of the object: parents write back first
    bool hasJoints = false;    // a joint has named it: its changes concern joints
    int connectedJoints = 0;
    // The Bullet body has not followed its object: nothing it could touch or hold needs it to (see
    // SyncBodies); pose reads take the object's.
    bool poseBehind = false;

    glm::vec3 comLocal{0.0f};         // centre of mass, object-local (unscaled)
    glm::vec3 comOffset{0.0f};        // the same, scaled: body frame = object pose · translate(comOffset)
    std::uint32_t version = 0;

    // Settings as last applied to Bullet.
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    float sleepSpeed = 0.8f, sleepAngularSpeed = 1.0f, sleepDelay = 2.0f;
    bool useGravity = true, kinematic = false, continuous = false;
    std::uint32_t constraints = 0;

    // Requests for the next step.
    glm::vec3 force{0.0f}, acceleration{0.0f}, impulse{0.0f}, velocityChange{0.0f};
    glm::vec3 torque{0.0f}, angularAcceleration{0.0f}, angularImpulse{0.0f}, angularVelocityChange{0.0f};
    bool hasForces = false;
    bool movePending = false, rotatePending = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool movedThisStep = false;

    glm::vec3 preStepVelocity{0.0f};

    bool Kinematic() const { return kinematic || character != nullptr; }
    // Moved only by its object, and nothing to touch, carry or hold: a living enemy's bone.
    bool Untouchable() const {
        return Kinematic() && !character && solids.empty() && triggers.empty() && connectedJoints == 0;
    }
    Collider* DirectCollider() const;
};

// A collider's pose in its body's frame (`frameInverse`: the inverse of the body frame).
btTransform LocalToBody(const BodyRecord& b, const ColliderRecord& c, const btTransform& frameInverse);

struct JointRecord {
    Joint* component = nullptr;
    // The constraint lives in the record, so joining and parting bodies (a ragdoll at each death)
    // never goes to the heap.
    std::variant<std::monostate, btHingeConstraint, btConeTwistConstraint> storage;
    btTypedConstraint* constraint = nullptr;  // in `storage` while connected
    BodyRecord* own = nullptr;  // the body on the joint's object, once found
    bool unresolved = false;    // a body it names has no record yet
    bool rehearsed = false;     // made once and undone, so Bullet's arrays have room for it
    bool rehearsal = false;     // made only for that, undone at the end of the update
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool live = false;
    bool pending = false;
};

}  // namespace engine::physics::internal
