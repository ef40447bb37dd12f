#include "engine/physics/internal/DynamicsWorld.h"

#include "engine/physics/internal/Records.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btScalar.h>

#include <algorithm>

// What follows reaches two private members of Bullet's island manager and re-writes Bullet's
// island step (btDiscreteDynamicsWorld::solveConstraints with its InplaceSolverIslandCallback)
// and btDiscreteDynamicsWorld::createPredictiveContacts, as they are in Bullet 3.24. Another
// version may lay them out or do them differently.
static_assert(BT_BULLET_VERSION == 324,
              "DynamicsWorld mirrors Bullet 3.24 (btDiscreteDynamicsWorld::solveConstraints, its island callback, "
              "createPredictiveContacts, btSimulationIslandManager's private lists): check them against this Bullet");

namespace engine::physics::internal {
namespace {

// The island manager gathers each step's islands in two lists of its own, private ones that grow
// the first time a step has more contacts, or a larger island, than ever. An explicit
// instantiation may name private members: it hands out pointers to them, for room made ahead.
template <class Tag, typename Tag::type Member>
struct Reach {
    friend typename Tag::type MemberOf(Tag) { return Member; }
};
struct IslandManifolds {
    using type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend type MemberOf(IslandManifolds);
};
struct IslandBodies {
    using type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend type MemberOf(IslandBodies);
};
template struct Reach<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;
template struct Reach<IslandBodies, &btSimulationIslandManager::m_islandBodies>;

// A hinge or a cone twist: three rows for the point, up to three for its limits.
constexpr int kRowsPerJoint = 6;

int IslandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return IslandOf(a) < IslandOf(b); }
};

}  // namespace

void DynamicsWorld::ReserveConstraints(int count) {
    Room(m_constraints, count);
    Room(m_sortedConstraints, count);
    Room(_islands.constraints, count);
}

void DynamicsWorld::ReserveObjects(int objects) {
    // The island search sizes its array to the world's objects every step; a size it had once it
    // keeps room for.
    if (objects <= _objectRoom) return;
    _objectRoom = std::max(objects, _objectRoom + _objectRoom / 2);
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.getUnionFind().allocate(_objectRoom);
    Room(islands.*MemberOf(IslandBodies{}), _objectRoom);
    Room(islands.*MemberOf(IslandManifolds{}), _objectRoom * kManifoldsPerBody);
    Room(_islands.bodies, _objectRoom);
    Room(_islands.manifolds, _objectRoom * kManifoldsPerBody);
    Room(m_predictiveManifolds, _objectRoom);
}

bool DynamicsWorld::IsAside(const btCollisionObject& object) {
    const int kind = object.getUserIndex();
    return kind == kParkedIndex || kind == kAsideIndex;
}

void DynamicsWorld::PutAside(btCollisionObject& object, std::uint64_t id) {
    // Unit boxes on a grid of 4 m cells a thousand kilometres below the level: far from
    // everything, apart from each other so they make no pairs among themselves, and scattered
    // (not in a row) so the broadphase tree over them stays shallow.
    const std::uint64_t h = (id + 1) * 0x9E3779B97F4A7C15ull;
    auto cell = [h](int shift) { return 4.0f * static_cast<float>((h >> shift) & 63u); };
    const btVector3 at(-1.0e6f + cell(40), -1.0e6f + cell(48), -1.0e6f + cell(56));
    const btVector3 half(0.5f, 0.5f, 0.5f);
    getBroadphase()->setAabb(object.getBroadphaseHandle(), at - half, at + half, getDispatcher());
}

void DynamicsWorld::updateAabbs() {
    // Bullet's own, but an object set aside keeps its far box. Every box is set every step, as
    // Bullet does by default: a box left alone moves to the broadphase's tree of still boxes, and
    // moving between its two trees costs heap nodes each way.
    btBroadphaseInterface* broadphase = getBroadphase();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        if (IsAside(*object)) {
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            broadphase->setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, m_dispatcher1);
        } else {
            updateSingleAabb(object);
        }
    }
}

// Mirrors btDiscreteDynamicsWorld::solveConstraints (Bullet 3.24) step for step.
void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    btTypedConstraint** sorted = m_sortedConstraints.size() > 0 ? &m_sortedConstraints[0] : nullptr;
    _islands.Setup(m_constraintSolver, getDispatcher(), &solverInfo, sorted, m_sortedConstraints.size(), getDebugDrawer());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &_islands);
    _islands.Solve();
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void DynamicsWorld::Islands::Setup(btConstraintSolver* solver, btDispatcher* dispatcher, btContactSolverInfo* info,
                                   btTypedConstraint** sorted, int count, btIDebugDraw* debugDrawer) {
    _solver = solver;
    _dispatcher = dispatcher;
    _info = info;
    _sorted = sorted;
    _count = count;
    _debugDrawer = debugDrawer;
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
}

// Mirrors InplaceSolverIslandCallback::processIsland of btDiscreteDynamicsWorld.cpp (Bullet 3.24),
// with the island's joints found by a search instead of a walk.
void DynamicsWorld::Islands::processIsland(btCollisionObject** islandBodies, int numBodies, btPersistentManifold** islandManifolds,
                                           int numManifolds, int islandId) {
    if (islandId < 0) {
        // Islands not split: everything at once.
        _solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, _sorted, _count, *_info, _debugDrawer,
                            _dispatcher);
        return;
    }
    auto below = [](const btTypedConstraint* c, int id) { return IslandOf(c) < id; };
    auto above = [](int id, const btTypedConstraint* c) { return id < IslandOf(c); };
    btTypedConstraint** first = std::lower_bound(_sorted, _sorted + _count, islandId, below);
    btTypedConstraint** last = std::upper_bound(first, _sorted + _count, islandId, above);
    const int numConstraints = static_cast<int>(last - first);
    if (_info->m_minimumSolverBatchSize <= 1) {
        _solver->solveGroup(islandBodies, numBodies, islandManifolds, numManifolds, numConstraints > 0 ? first : nullptr,
                            numConstraints, *_info, _debugDrawer, _dispatcher);
        return;
    }
    for (int i = 0; i < numBodies; ++i) bodies.push_back(islandBodies[i]);
    for (int i = 0; i < numManifolds; ++i) manifolds.push_back(islandManifolds[i]);
    for (btTypedConstraint** c = first; c != last; ++c) constraints.push_back(*c);
    if (constraints.size() + manifolds.size() > _info->m_minimumSolverBatchSize) Solve();
}

void DynamicsWorld::Islands::Solve() {
    _solver->solveGroup(bodies.size() > 0 ? &bodies[0] : nullptr, bodies.size(), manifolds.size() > 0 ? &manifolds[0] : nullptr,
                        manifolds.size(), constraints.size() > 0 ? &constraints[0] : nullptr, constraints.size(), *_info,
                        _debugDrawer, _dispatcher);
    bodies.resize(0);
    manifolds.resize(0);
    constraints.resize(0);
}

void CollisionDispatcher::Reserve(int manifolds) { Room(m_manifoldsPtr, manifolds); }

PairCache::PairCache(int pairs) {
    // The hash takes the pair array's capacity as its mask: a power of two.
    int room = 2;
    while (room < pairs) room *= 2;
    getOverlappingPairArray().reserve(room);
    m_hashTable.resize(room, BT_NULL_PAIR);
    m_next.resize(room, BT_NULL_PAIR);
    _links.reserve(2 * room);
    _heads.reserve(room);
    _gathered.reserve(64);
}

// A proxy's entry in _heads: its first link, or one of these.
constexpr int kNoLinks = -1;
constexpr int kUntracked = -2;
constexpr int kUnseen = -3;

int* PairCache::HeadOf(const btBroadphaseProxy* proxy) {
    // Proxy ids count up from one and are never reused. Whether a proxy is listed is decided the
    // first time it is seen, from its object: a body's kind never changes, and a level box's list
    // would be long and it is never parked. The answer is kept here, where it is read without
    // reaching the object.
    const int id = proxy->getUid();
    if (id >= _heads.size()) _heads.resize(std::max(id + 1, _heads.size() * 2), kUnseen);
    int& head = _heads[id];
    if (head == kUnseen) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        head = object && object->getInternalType() == btCollisionObject::CO_RIGID_BODY ? kNoLinks : kUntracked;
    }
    return head == kUntracked ? nullptr : &head;
}

void PairCache::AddLink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    int* head = HeadOf(from);
    if (!head) return;
    int link = _freeLinks;
    if (link >= 0) {
        _freeLinks = _links[link].next;
    } else {
        link = _links.size();
        _links.push_back(PairLink{});
    }
    _links[link].other = to;
    _links[link].next = *head;
    *head = link;
}

void PairCache::RemoveLink(btBroadphaseProxy* from, const btBroadphaseProxy* to) {
    int* at = HeadOf(from);
    if (!at) return;
    for (; *at >= 0; at = &_links[*at].next) {
        const int link = *at;
        if (_links[link].other != to) continue;
        *at = _links[link].next;
        _links[link].next = _freeLinks;
        _freeLinks = link;
        return;
    }
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() != before) {
        AddLink(proxy0, proxy1);
        AddLink(proxy1, proxy0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        RemoveLink(proxy0, proxy1);
        RemoveLink(proxy1, proxy0);
    }
    return info;
}

void PairCache::GatherPairs(btBroadphaseProxy* proxy) {
    _gathered.resize(0);
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (int link = *HeadOf(proxy); link >= 0; link = _links[link].next) {
        btBroadphaseProxy* other = _links[link].other;
        _gathered.push_back(Indexed{static_cast<int>(findPair(proxy, other) - first), other});
    }
    if (_gathered.size() > 1)
        std::sort(&_gathered[0], &_gathered[0] + _gathered.size(), [](const Indexed& a, const Indexed& b) { return a.index < b.index; });
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!HeadOf(proxy)) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    GatherPairs(proxy);
    // Bullet walks the array from the front and fills each hole with the last pair, so it always
    // takes the proxy's pair that is first in the array: when the last pair was one of the
    // proxy's, it moves into the hole and is taken next.
    int next = 0;
    while (next < _gathered.size()) {
        const Indexed taken = _gathered[next];
        const int last = getNumOverlappingPairs() - 1;
        removeOverlappingPair(proxy, taken.other, dispatcher);
        const int end = _gathered.size() - 1;
        if (end > next && _gathered[end].index == last) {
            Indexed moved = _gathered[end];
            moved.index = taken.index;
            for (int i = end; i > next + 1; --i) _gathered[i] = _gathered[i - 1];
            _gathered[next + 1] = moved;
        }
        ++next;
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!HeadOf(proxy)) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    GatherPairs(proxy);
    for (int i = 0; i < _gathered.size(); ++i) cleanOverlappingPair(*findPair(proxy, _gathered[i].other), dispatcher);
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resize(0);
    if (m_nonStaticRigidBodies.size() > 0)
        createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
}

void Solver::Reserve(int bodies, int joints) {
    const int contacts = bodies * kContactsPerBody;
    Room(m_tmpSolverBodyPool, bodies + 1);  // and the fixed body
    Room(m_tmpSolverContactConstraintPool, contacts);
    Room(m_tmpSolverContactFrictionConstraintPool, contacts);
    Room(m_orderTmpConstraintPool, contacts);
    Room(m_orderFrictionConstraintPool, contacts);
    Room(m_tmpConstraintSizesPool, joints);
    Room(m_tmpSolverNonContactConstraintPool, joints * kRowsPerJoint);
    Room(m_orderNonContactConstraintPool, joints * kRowsPerJoint);
}

}  // namespace engine::physics::internal
