// The pair table that finds a body's pairs without a walk over all of them: taking a body's pairs
// away leaves the table as Bullet's own walk would, pair for pair, since the order of the pairs
// is the order the step handles them in.
#include "engine/physics/internal/DynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using engine::physics::internal::PairCache;

// Proxies of rigid bodies (the table lists their pairs) and of plain collision objects (it does
// not), as the broadphase would hand them over.
struct Proxies {
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    explicit Proxies(int count) {
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 2) {
                objects.push_back(std::make_unique<btCollisionObject>());
            } else {
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
                objects.push_back(std::make_unique<btRigidBody>(info));
            }
            auto p = std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), objects.back().get(), 1, -1);
            p->m_uniqueId = i + 1;
            proxies.push_back(std::move(p));
        }
    }
    btBroadphaseProxy* operator[](int i) const { return proxies[static_cast<std::size_t>(i)].get(); }
};

std::vector<std::pair<int, int>> Order(btOverlappingPairCache& cache) {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return out;
}

TEST(PairCache, TakingAProxysPairsLeavesThePairsInBulletsOrder) {
    constexpr int kProxies = 24;
    const Proxies proxies(kProxies);
    PairCache ours(16);  // small, so the table also grows on the way
    btHashedOverlappingPairCache bullets;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, kProxies - 1);
    auto both = [&](auto&& change) {
        change(static_cast<btOverlappingPairCache&>(ours));
        change(static_cast<btOverlappingPairCache&>(bullets));
    };
    for (int round = 0; round < 40; ++round) {
        // Pairs come and go in between, as the broadphase adds and cleans them.
        for (int i = 0; i < 30; ++i) {
            const int a = pick(rng), b = pick(rng);
            if (a != b) both([&](btOverlappingPairCache& c) { c.addOverlappingPair(proxies[a], proxies[b]); });
        }
        for (int i = 0; i < 8; ++i) {
            const int a = pick(rng), b = pick(rng);
            if (a != b) both([&](btOverlappingPairCache& c) { c.removeOverlappingPair(proxies[a], proxies[b], nullptr); });
        }
        const int gone = pick(rng);
        if (round % 4 == 0)
            both([&](btOverlappingPairCache& c) { c.cleanProxyFromPairs(proxies[gone], nullptr); });
        both([&](btOverlappingPairCache& c) { c.removeOverlappingPairsContainingProxy(proxies[gone], nullptr); });
        ASSERT_EQ(Order(ours), Order(bullets)) << "round " << round << ", proxy " << gone;
        for (const auto& [a, b] : Order(ours)) ASSERT_TRUE(a != gone + 1 && b != gone + 1);
    }
}

}  // namespace
