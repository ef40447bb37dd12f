#pragma once
// The simulation behind PhysicsWorld: one Bullet dynamics world and the records of every
// collider, body and joint of the engine world. Components report enable, disable and destroy
// here; the changes are settled by Flush (before every step and every query). Internal.
// Its work is split by job over PhysicsWorldImpl*.cpp: records and events, colliders, bodies,
// joints, the step.
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/internal/CharacterMover.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/DynamicsWorld.h"
#include "engine/physics/internal/QueryEngine.h"
#include "engine/physics/internal/Records.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <memory>
#include <vector>

namespace engine {
class World;
}

namespace engine::physics {
class PhysicsWorld;
class CharacterBody;
}  // namespace engine::physics

namespace engine::physics::internal {

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl(PhysicsWorld& owner, World& world, const PhysicsSettings& settings);
    ~PhysicsWorldImpl();
    // The world is gone: lookups by world no longer find this one.
    void ForgetWorld();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    static PhysicsWorldImpl* For(const World& world);
    static void ForEach(void (*fn)(PhysicsWorldImpl&, const void*), const void* arg);

    PhysicsWorld& Owner() const { return _owner; }
    World& GetWorld() const { return _world; }
    const PhysicsSettings& Settings() const { return _settings; }
    void ApplySettings(const PhysicsSettings& settings);
    void SetGravity(const glm::vec3& g);
    bool QueriesHitTriggers() const { return _settings.queriesHitTriggers; }

    // --- Component events ----------------------------------------------------------------------
    // A collider exists, enabled or not: its record and shape are made before it is first needed.
    void ColliderCreated(Collider& c);
    void ColliderEnabled(Collider& c);
    void ColliderDisabled(Collider& c);
    void ColliderDestroyed(Collider& c);
    void BodyEnabled(Rigidbody& b);
    void BodyDisabled(Rigidbody& b);
    void BodyDestroyed(Rigidbody& b);
    void JointEnabled(Joint& j);
    void JointDisabled(Joint& j);
    void JointDestroyed(Joint& j);

    // Settles pending joins, leaves and shape rebuilds.
    void Flush();
    // See PhysicsWorld::Prepare.
    void Prepare(Object& root);
    void Step(float dt);
    void ForgetContacts();

    // --- Body operations (Rigidbody) -----------------------------------------------------------
    // Object pose → body frame and back, with the body's centre-of-mass offset.
    btTransform BodyFrameFromObject(const BodyRecord& b) const;
    void ObjectPoseFromBody(const BodyRecord& b, glm::vec3& position, glm::quat& rotation) const;
    void TeleportBody(BodyRecord& b, const glm::vec3& position, const glm::quat& rotation);
    void CatchUp(BodyRecord& b);  // a body whose pose is behind its object's takes it
    void WakeUp(BodyRecord& b);
    void MarkBodyDirty(BodyRecord& b);
    glm::vec3 ClosestPointOfBody(const BodyRecord& b, const glm::vec3& p, bool& inside) const;

    // --- Character bodies ----------------------------------------------------------------------
    CharacterMover::Result MoveCharacter(ColliderRecord& c, const glm::vec3& motion, bool wasGrounded);

    // --- Shared lookups ------------------------------------------------------------------------
    // The collider behind a Bullet object, given the compound child index (-1 when not a compound).
    ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) const;
    const FilterInfo* InfoOf(const btCollisionObject* object) const;
    bool IsCompound(const btCollisionObject* object) const {
        return object && object->getUserIndex() == kBodyIndex && static_cast<const BodyRecord*>(object->getUserPointer())->usesCompound;
    }
    // The world pose of a collider's shape as the simulation has it.
    btTransform ShapeTransform(const ColliderRecord& c) const;
    WorldShape SimulatedShape(const ColliderRecord& c) const;
    Object& TargetObject(const ColliderRecord& c) const;  // body's object, else the collider's

    DynamicsWorld& Bullet() { return *_dynamics; }
    btDbvtBroadphase& Broadphase() { return _broadphase; }
    btCollisionDispatcher& Dispatcher() { return _dispatcher; }
    QueryEngine& Queries() { return _queries; }
    const std::vector<ColliderRecord*>& LiveColliders() const { return _liveColliders; }
    const std::vector<BodyRecord*>& LiveBodies() const { return _liveBodies; }
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;

private:
    ColliderRecord& RecordFor(Collider& c);
    void MakeRoomForRecords();
    BodyRecord& RecordFor(Rigidbody& b);
    ColliderRecord& UnnumberedRecordFor(Collider& c);
    BodyRecord& UnnumberedRecordFor(Rigidbody& b);
    void MakeBulletBody(BodyRecord& b);
    void MarkPending(ColliderRecord& c);
    void MarkPending(BodyRecord& b);
    void AddLive(ColliderRecord& c);
    void RemoveLive(ColliderRecord& c);
    void AddLive(BodyRecord& b);
    void RemoveLive(BodyRecord& b);
    // A record joining: live, counted among the live ones, and due at the next flush.
    template <class Record>
    void GoLive(Record& r) {
        r.live = true;
        AddLive(r);
        MarkPending(r);
    }
    // A body leaving: no longer live, out of the live list and out of Bullet.
    void LeaveBullet(BodyRecord& b);

    void PlaceCollider(ColliderRecord& c);
    void Detach(ColliderRecord& c);
    BodyRecord* HomeOf(const ColliderRecord& c) const;
    void AdoptSubtree(BodyRecord& b);
    void ReleaseColliders(BodyRecord& b);
    void BuildShape(ColliderRecord& c, const WorldShape& ws);
    void RefreshStandalone(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    // RebuildBody's phases.
    static void ReadBodySettings(BodyRecord& b);
    glm::vec3 CentreOfMass(const BodyRecord& b) const;  // in the object's space, unscaled
    btCollisionShape* BodyShape(BodyRecord& b);
    static btVector3 BodyInertia(const BodyRecord& b, btCollisionShape& shape, float mass);
    void SetMotion(BodyRecord& b, btCollisionShape& shape, float mass, const btVector3& inertia);
    static void FillFilterInfo(BodyRecord& b);
    void RemoveFromBullet(BodyRecord& b);
    void Park(BodyRecord& b);
    void Unpark(BodyRecord& b);
    void UpdateJoints();
    void DisconnectJoints(BodyRecord& b);  // to be made again
    void ForgetJointsOf(BodyRecord& b);    // the body is going for good
    void Connect(JointRecord& j);
    void Disconnect(JointRecord& j);

    void SyncColliders();
    void SyncBodies(float dt);
    void MoveCharacters(float dt);
    void WriteBack();
    void PlaceAttachedTriggers();

    PhysicsWorld& _owner;
    World& _world;
    PhysicsSettings _settings;

    btDefaultCollisionConfiguration _configuration;
    CollisionDispatcher _dispatcher;
    PairCache _pairs;
    btDbvtBroadphase _broadphase;
    Solver _solver;
    std::unique_ptr<DynamicsWorld> _dynamics;
    std::unique_ptr<btOverlapFilterCallback> _pairFilter;
    btEmptyShape _emptyShape;

    std::vector<std::unique_ptr<ColliderRecord>> _colliders;  // every record, live or not
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    std::vector<ColliderRecord*> _liveColliders;
    std::vector<BodyRecord*> _liveBodies;  // by hierarchy depth
    std::vector<ColliderRecord*> _pendingColliders;
    std::vector<BodyRecord*> _pendingBodies;
    std::vector<BodyRecord*> _dirtyBodies;
    std::vector<std::unique_ptr<btCollisionShape>> _retiredShapes;
    std::vector<std::unique_ptr<btStridingMeshInterface>> _retiredMeshes;
    bool _jointsPending = false;
    int _unresolvedJoints = 0;  // live joints naming a body that has no record yet
    std::uint64_t _nextId = 1;

    QueryEngine _queries;
    ContactTracker _contacts;
};

}  // namespace engine::physics::internal
