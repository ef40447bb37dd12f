#pragma once
// The Bullet world of a PhysicsWorldImpl, with what the engine needs beyond Bullet's own: no
// heap work in steady play, and bodies that touch nothing kept out of the broadphase. Internal.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cstdint>

namespace engine::physics::internal {

// Room made ahead for what a crowd of bodies makes: a lying body touches the floor and a neighbour
// or two, a few points each.
constexpr int kManifoldsPerBody = 4;
constexpr int kContactsPerBody = 8;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Room for `count` constraints, made when joints are created, so that joining bodies later
    // (a ragdoll at a death) grows no array.
    void ReserveConstraints(int count);
    // Room in the island search and the island solving for `objects` collision objects.
    void ReserveObjects(int objects);

    // Moves the object's broadphase box far out of the level, to a place of its own: no ray and
    // no moving box comes near it, so it costs nothing while it waits (a body without a solid
    // collider). Its user index must say so (kAsideIndex); updateAabbs keeps the box of such an
    // object, and of a parked one (kParkedIndex), where it is.
    void PutAside(btCollisionObject& object, std::uint64_t id);
    static bool IsAside(const btCollisionObject& object);

    void updateAabbs() override;

protected:
    // Keeps the storage of the predictive contacts that continuous collision makes: Bullet's own
    // release frees the array, so every step would otherwise grow it again from nothing.
    void createPredictiveContacts(btScalar timeStep) override;
    // Bullet's, with the islands' bodies, contacts and joints gathered in arrays that have room
    // made ahead, and each island's joints found by a search of the sorted joints rather than a
    // walk over all of them.
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    // Gathers islands into batches for the solver, as Bullet's own island callback does.
    class Islands : public btSimulationIslandManager::IslandCallback {
    public:
        void Setup(btConstraintSolver* solver, btDispatcher* dispatcher, btContactSolverInfo* info,
                   btTypedConstraint** sorted, int count, btIDebugDraw* debugDrawer);
        void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                           int islandId) override;
        void Solve();

        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;

    private:
        btConstraintSolver* _solver = nullptr;
        btDispatcher* _dispatcher = nullptr;
        btContactSolverInfo* _info = nullptr;
        btTypedConstraint** _sorted = nullptr;
        int _count = 0;
        btIDebugDraw* _debugDrawer = nullptr;
    };

    Islands _islands;
    int _objectRoom = 0;
};

// Bullet's table of overlapping pairs doubles, and is hashed anew, the first time a step has more
// pairs than ever. It can be given room only while empty, so it gets it when made, for as many
// pairs as there are contact manifolds in Bullet's pool.
//
// It also keeps, for each rigid body, the bodies and objects it has pairs with, so that taking a
// body's pairs away (a bullet parked at every hit, a body leaving the world) visits its own pairs
// instead of every pair of the world. They go in the order Bullet's own walk would take them,
// which decides the order of the pairs and contact manifolds left behind, and with it the solver's.
class PairCache : public btHashedOverlappingPairCache {
public:
    explicit PairCache(int pairs);

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    struct PairLink {
        btBroadphaseProxy* other = nullptr;
        int next = -1;
    };
    struct Indexed {
        int index;
        btBroadphaseProxy* other;
    };
    // The proxy's list, or nullptr for a proxy that keeps none.
    int* HeadOf(const btBroadphaseProxy* proxy);
    void AddLink(btBroadphaseProxy* from, btBroadphaseProxy* to);
    void RemoveLink(btBroadphaseProxy* from, const btBroadphaseProxy* to);
    // The proxy's pairs by their place in the pair array, lowest first.
    void GatherPairs(btBroadphaseProxy* proxy);

    btAlignedObjectArray<PairLink> _links;
    int _freeLinks = -1;
    btAlignedObjectArray<int> _heads;  // by proxy id
    btAlignedObjectArray<Indexed> _gathered;
};

// Bullet's dispatcher keeps its contact manifolds in an array grown one more than it ever had.
class CollisionDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void Reserve(int manifolds);
};

// Bullet's solver sizes its working arrays to each step's bodies, contacts and joints exactly, so
// every step with more of them than any before (one more ragdoll lying among the others) goes to
// the heap. Room made ahead, when bodies and joints are created, keeps play off it.
class Solver : public btSequentialImpulseConstraintSolver {
public:
    void Reserve(int bodies, int joints);
};

}  // namespace engine::physics::internal
