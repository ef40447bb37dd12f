/*
 * Runs enemies and bullets through one Bullet world and one Detour mesh, with the shared state
 * held in State. The constructor builds the static boxes, the navigation mesh, the enemies and
 * then the bullets, which are fired from enemies and so need them first. Step plans, looks and
 * steers for each enemy, advances the world once, copies the poses out, then reads the
 * dispatcher's manifolds to learn which bullets began a contact. Fire moves those bodies back to a
 * gun instead of recreating them, so the population stays fixed.
 */
#include "bench/physics/FloorScenario.h"

#include "engine/nav/internal/RecastBuilder.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace bench_physics {
namespace {

constexpr int kBulletGroup = 64;
constexpr int kEnemyGroup = btBroadphaseProxy::DefaultFilter;

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// Returning m_closestHitFraction unchanged keeps the ray at full length, so Bullet goes on
// reporting hits behind the first one. Fractions are stored in the order they arrive, not by
// distance, and after 16 the rest are dropped while count stays at 16.
struct AllHits final : btCollisionWorld::RayResultCallback {
    std::array<float, 16> fractions{};
    int count = 0;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        if (count < 16) fractions[static_cast<std::size_t>(count++)] = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

}  // namespace

struct FloorScenario::State {
    const BenchLevel& level;
    Choices choices;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    // Radius 0.4 and a 1.0 middle section give a height of 1.8, so the body origin sits 0.9 above
    // the feet; the 0.9 offsets in this code rely on that.
    btCapsuleShape capsule{0.4f, 1.0f};
    btSphereShape shot{0.05f};
    btSphereShape sweep{0.3f};

    struct Enemy {
        std::unique_ptr<btRigidBody> body;
        glm::vec3 target{0.0f};
        glm::vec3 facing{0, 0, 1};
        std::vector<glm::vec3> corners;
    };
    std::vector<Enemy> enemies;
    std::vector<std::unique_ptr<btRigidBody>> bullets;
    std::vector<char> hit;
    std::vector<btTransform> poses;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching, previous;

    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::array<dtPolyRef, 256> polys{};
    std::array<float, 256 * 3> straight{};
    std::array<unsigned char, 256> straightFlags{};
    std::array<dtPolyRef, 256> straightRefs{};
    long refires = 0;
    long seen = 0;

    State(const BenchLevel& l, unsigned seed) : level(l), choices(seed) {}

    // Places an existing bullet at a random enemy's muzzle, 1.6 above the feet and 0.6 ahead,
    // which clears the gun's own capsule (0.4 + 0.05). The interpolation transform is set too, or
    // it would keep the old position. enemies must not be empty.
    void Fire(btRigidBody& b) {
        const Enemy& gun = enemies[static_cast<std::size_t>(choices.Index(static_cast<int>(enemies.size())))];
        const glm::vec3 dir = choices.HorizontalDirection();
        const glm::vec3 feet = Glm(gun.body->getWorldTransform().getOrigin()) - glm::vec3(0, 0.9f, 0);
        btTransform t(btQuaternion::getIdentity(), Bt(feet + glm::vec3(0, 1.6f, 0) + dir * 0.6f));
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        b.setLinearVelocity(Bt(dir * kBulletSpeed));
        b.activate(true);
        ++refires;
    }

    // Leaves out empty when either end has no polygon within the search box or no path is found;
    // otherwise out starts at the start point snapped to the mesh. clear keeps the capacity, and
    // the limit of 256 corners matches what the constructor reserves, so refilling does not
    // allocate.
    void Path(const glm::vec3& start, const glm::vec3& end, std::vector<glm::vec3>& out) {
        out.clear();
        const float ext[3] = {1.0f, 2.0f, 1.0f};
        dtPolyRef s = 0, e = 0;
        float sp[3], ep[3];
        query->findNearestPoly(&start.x, ext, &filter, &s, sp);
        query->findNearestPoly(&end.x, ext, &filter, &e, ep);
        if (!s || !e) return;
        int n = 0;
        const dtStatus st = query->findPath(s, e, sp, ep, &filter, polys.data(), &n, 256);
        if (dtStatusFailed(st) || n == 0) return;
        float target[3] = {ep[0], ep[1], ep[2]};
        // Detour also reports success for a partial path, whose last polygon is not the goal's.
        // The target is then pulled onto that last polygon so the corners stay within the corridor
        // found.
        if (polys[static_cast<std::size_t>(n - 1)] != e) query->closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], ep, target, nullptr);
        int ns = 0;
        query->findStraightPath(sp, target, polys.data(), n, straight.data(), straightFlags.data(), straightRefs.data(), &ns, 256);
        for (int i = 0; i < ns; ++i) out.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    }
};

FloorScenario::FloorScenario(const BenchLevel& level, ScenarioSize size, unsigned seed)
    : _s(std::make_unique<State>(level, seed)) {
    State& s = *_s;
    s.world.setGravity(btVector3(0, -9.81f, 0));
    for (const LevelBox& b : level.boxes) {
        s.boxes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.boxes.back().get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.centre)));
        s.world.addRigidBody(body.get());
        s.statics.push_back(std::move(body));
    }

    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    LevelTriangles(level, vertices, indices);
    unsigned char* data = nullptr;
    int dataSize = 0;
    engine::nav::NavMeshSettings navSettings;
    if (!engine::nav::internal::RecastBuilder(navSettings).Build(vertices, indices, &data, &dataSize))
        throw std::runtime_error("floor: navigation build failed");
    s.nav = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands data to the mesh, so dtFreeNavMesh releases it and nothing here may
    // free it.
    s.nav->init(data, dataSize, DT_TILE_FREE_DATA);
    s.query = dtAllocNavMeshQuery();
    s.query->init(s.nav, 2048);

    btVector3 inertia;
    s.capsule.calculateLocalInertia(70.0f, inertia);
    for (int i = 0; i < size.enemies; ++i) {
        State::Enemy e;
        btRigidBody::btRigidBodyConstructionInfo info(70.0f, nullptr, &s.capsule, inertia);
        info.m_friction = 0.6f;
        e.body = std::make_unique<btRigidBody>(info);
        const glm::vec3 p = s.choices.SpawnPoint(level);
        e.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p + glm::vec3(0, 0.9f, 0))));
        e.body->setAngularFactor(btVector3(0, 0, 0));
        // Bullet scales velocity by (1 - damping)^dt, so this makes the factor per step 1 - 0.05 *
        // kStep. At 0.02 s that is 0.999, and the damping is 1 - 0.999^50, about 0.049.
        e.body->setDamping(0.0f, 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep));
        s.world.addRigidBody(e.body.get(), kEnemyGroup, btBroadphaseProxy::AllFilter);
        e.target = s.choices.Target(level);
        e.corners.reserve(256);
        s.enemies.push_back(std::move(e));
    }
    btVector3 shotInertia;
    s.shot.calculateLocalInertia(0.05f, shotInertia);
    for (int i = 0; i < size.bullets; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0.05f, nullptr, &s.shot, shotInertia);
        info.m_friction = 0.6f;
        auto b = std::make_unique<btRigidBody>(info);
        b->setCcdMotionThreshold(0.025f);
        b->setCcdSweptSphereRadius(0.04f);
        // Must be set before addRigidBody, which otherwise gives the body the world's gravity.
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Bullet's default user index is -1, so numbering from 1 lets a value above 0 identify a
        // bullet, and index - 1 its slot in bullets and hit.
        b->setUserIndex(i + 1);
        s.world.addRigidBody(b.get(), kBulletGroup, btBroadphaseProxy::AllFilter ^ kBulletGroup);
        b->setGravity(btVector3(0, 0, 0));
        s.Fire(*b);
        s.bullets.push_back(std::move(b));
    }
    s.hit.assign(s.bullets.size(), 0);
    s.poses.resize(s.enemies.size() + s.bullets.size());
    // The opening shots went through Fire too and are not refires.
    s.refires = 0;
}

// The bodies are declared after the world and so are destroyed before it; they have to leave it
// first. The query refers to the mesh and is freed before it.
FloorScenario::~FloorScenario() {
    State& s = *_s;
    for (auto& b : s.bullets) s.world.removeRigidBody(b.get());
    for (auto& e : s.enemies) s.world.removeRigidBody(e.body.get());
    for (auto& b : s.statics) s.world.removeRigidBody(b.get());
    dtFreeNavMeshQuery(s.query);
    dtFreeNavMesh(s.nav);
}

long FloorScenario::Refires() const { return _s->refires; }

void FloorScenario::Step() {
    State& s = *_s;
    for (State::Enemy& e : s.enemies) {
        const glm::vec3 p = Glm(e.body->getWorldTransform().getOrigin()) - glm::vec3(0, 0.9f, 0);
        if (glm::length(glm::vec3(p.x - e.target.x, 0, p.z - e.target.z)) < 1.5f) e.target = s.choices.Target(s.level);
        s.Path(p, e.target, e.corners);
        const glm::vec3 eye = p + glm::vec3(0, 1.6f, 0);
        const glm::vec3 look = s.level.lookTarget - eye;
        const float len = std::min(glm::length(look), 30.0f);
        const btVector3 from = Bt(eye), to = Bt(eye + glm::normalize(look) * len);
        AllHits all;
        s.world.rayTest(from, to, all);
        s.seen += all.count;
        // facing still holds the direction of the step before, as the steering below updates it.
        btCollisionWorld::ClosestConvexResultCallback closest(Bt(eye), Bt(eye + e.facing * 2.0f));
        closest.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ kBulletGroup;
        s.world.convexSweepTest(&s.sweep, btTransform(btQuaternion::getIdentity(), Bt(eye)),
                                btTransform(btQuaternion::getIdentity(), Bt(eye + e.facing * 2.0f)), closest, 0.0f);
        s.seen += closest.hasHit() ? 1 : 0;
        // Corner 0 is the enemy's own place, so corner 1 gives the heading. With fewer corners, or
        // one less than about 1 mm away, the old facing stays, which avoids normalizing a zero
        // vector.
        if (e.corners.size() >= 2) {
            glm::vec3 d = e.corners[1] - p;
            d.y = 0.0f;
            if (glm::dot(d, d) > 1e-6f) e.facing = glm::normalize(d);
        }
        const btVector3 v = e.body->getLinearVelocity();
        // The vertical speed is kept so that gravity still acts on the capsule.
        e.body->setLinearVelocity(Bt(e.facing * kEnemySpeed) + btVector3(0, v.y(), 0));
        e.body->activate(true);
    }

    // Zero substeps makes Bullet advance exactly once by kStep, with no time carried over.
    s.world.stepSimulation(kStep, 0, kStep);

    // Poses back out, as a renderer would read them.
    std::size_t k = 0;
    for (const State::Enemy& e : s.enemies) s.poses[k++] = e.body->getWorldTransform();
    for (const auto& b : s.bullets) s.poses[k++] = b->getWorldTransform();

    // A bullet that begins touching something (a pair not touching last step) is fired again.
    s.touching.clear();
    const int manifolds = s.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int j = 0; j < m->getNumContacts() && !touching; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A manifold can hold points whose surfaces are still apart, so only a gap up to 0.01
            // counts, or an impulse already applied at the point.
            touching = pt.getDistance() <= 0.01f || pt.getAppliedImpulse() > 0.0f;
        }
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!touching && m->getNumContacts() > 0) {
            // A pair that touched last step lasts while Bullet keeps any point for it.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            touching = std::binary_search(s.previous.begin(), s.previous.end(), key);
        }
        if (touching && (a->getUserIndex() > 0 || b->getUserIndex() > 0))
            s.touching.emplace_back(std::min(a, b), std::max(a, b));
    }
    // Sorted for the binary search below and, once swapped into previous, for those of the next
    // step.
    std::sort(s.touching.begin(), s.touching.end());
    for (const auto& pair : s.touching) {
        if (std::binary_search(s.previous.begin(), s.previous.end(), pair)) continue;
        for (const btCollisionObject* o : {pair.first, pair.second})
            if (o->getUserIndex() > 0) s.hit[static_cast<std::size_t>(o->getUserIndex() - 1)] = 1;
    }
    s.previous.swap(s.touching);
    // One flag per bullet means one shot even after two new contacts in a step, and firing in slot
    // order keeps the random draws independent of pointer order.
    for (std::size_t i = 0; i < s.bullets.size(); ++i)
        if (s.hit[i]) {
            s.hit[i] = 0;
            s.Fire(*s.bullets[i]);
        }
}

}  // namespace bench_physics
