// Ray casts, sphere casts and overlaps: layer masks, triggers, distances, what a hit reports,
// casts that start inside colliders, and colliders leaving the queries.
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace phys_test;

namespace {

// Layer indices, not masks. Objects take them as they are, while queries need them shifted, as in
// 1u << kEnemy.
constexpr int kEnemy = 9;
constexpr int kPlayer = 8;

// Three boxes along +x at 2, 4 and 6 on layers 0, 8 and 9.
struct Row {
    // Owns the three boxes, so the pointers below are good for as long as the Row lives.
    PhysicsTestWorld w;
    Object* a;
    Object* b;
    Object* c;
    Row() {
        a = w.Box("a", {2, 0, 0}, {1, 1, 1}, 0);
        b = w.Box("b", {4, 0, 0}, {1, 1, 1}, kPlayer);
        c = w.Box("c", {6, 0, 0}, {1, 1, 1}, kEnemy);
        // Runs one step before the first query. Tests that later change a layer, a trigger flag or
        // a scale step again before they cast.
        w.Step();
    }
};

struct MaskCase {
    std::uint32_t mask;
    const char* expected;  // name of the nearest hit, or "" for none
    // Distance from the origin to the near face, which is the box centre minus 0.5. Not read when
    // no hit is expected.
    float distance;
};

class RayMasks : public ::testing::TestWithParam<MaskCase> {};

// Casts from the origin along +x, so the hit point's x equals the distance, and the normal of the
// face that was hit points back at -x.
TEST_P(RayMasks, TheNearestHitOnTheMaskedLayers) {
    const MaskCase m = GetParam();
    Row row;
    RaycastHit hit;
    const bool found = row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, m.mask);
    if (std::string(m.expected).empty()) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->GetObject().Name(), m.expected);
    EXPECT_NEAR(hit.distance, m.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, m.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
}

// A nearer box on a layer outside the mask must not block the ray: with both the player and enemy
// bits set the answer is b at 3.5, although a stands at 1.5. No box is on layer 3, so the last row
// expects a miss.
INSTANTIATE_TEST_SUITE_P(Table, RayMasks,
                         ::testing::Values(MaskCase{kAllLayers, "a", 1.5f}, MaskCase{1u << kPlayer, "b", 3.5f},
                                           MaskCase{1u << kEnemy, "c", 5.5f},
                                           MaskCase{(1u << kPlayer) | (1u << kEnemy), "b", 3.5f},
                                           MaskCase{1u << 3, "", 0}));

TEST(Raycast, MaximumDistanceAndDirectionLength) {
    Row row;
    RaycastHit hit;
    // The near face of a is at 1.5, so 1.4 falls just short of it and 1.6 just reaches it.
    EXPECT_FALSE(row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 1.4f));
    ASSERT_TRUE(row.w.physics.Raycast({0, 0, 0}, {25, 0, 0}, hit, 1.6f)) << "the direction is normalised";
    // The distance is in world units whatever the direction's length. Measured in multiples of the
    // 25-long vector it would be 0.06.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_FALSE(row.w.physics.Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
    // The default mask leaves out "Ignore Raycast".
    row.a->SetLayer(kIgnoreRaycastLayer);
    row.w.Step();
    ASSERT_TRUE(row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->GetObject().Name(), "b");
}

// Collects hits into a caller's buffer and returns how many were written. The entries past that
// count are not results.
TEST(Raycast, AllHitsOfARayThroughThreeBoxes) {
    Row row;
    std::array<RaycastHit, 8> hits;
    const int n = row.w.physics.RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 100.0f, kAllLayers);
    ASSERT_EQ(n, 3);
    // Sorted here so that the checks do not depend on the order in which hits are written. The
    // range stops at 3 because the other five slots were not filled.
    std::sort(hits.begin(), hits.begin() + 3, [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
    EXPECT_EQ(hits[2].transform, &row.c->GetTransform());
    // A buffer too small keeps as many as fit.
    EXPECT_EQ(row.w.physics.RaycastAll({0, 0, 0}, {1, 0, 0}, std::span<RaycastHit>(hits.data(), 2), 100.0f, kAllLayers), 2);
    // The limit of 4 takes in a at 1.5 and b at 3.5 but not c at 5.5.
    EXPECT_EQ(row.w.physics.RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 4.0f, kAllLayers), 2);
}

// The ray starts at the centre of a, so the first hit is b, and the full list holds b and c but
// not a.
TEST(Raycast, ARayStartingInsideAColliderMissesIt) {
    Row row;
    RaycastHit hit;
    ASSERT_TRUE(row.w.physics.Raycast({2, 0, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers));
    EXPECT_EQ(hit.collider->GetObject().Name(), "b");
    std::array<RaycastHit, 4> hits;
    EXPECT_EQ(row.w.physics.RaycastAll({2, 0, 0}, {1, 0, 0}, hits, 100.0f, kAllLayers), 2);
    // Inside a sphere and a capsule too.
    Object* s = row.w.Sphere("s", {0, 5, 0}, 1.0f);
    Object* cap = row.w.CreateObject("cap");
    cap->GetTransform().SetPosition({0, 10, 0});
    cap->AddComponent<CapsuleCollider>();
    row.w.Step();
    // The row lies at y = 0, so nothing but the sphere could be hit from here. A hit would mean
    // its surface was reported from within.
    EXPECT_FALSE(row.w.physics.Raycast({0, 5, 0}, {0, 0, 1}, hit, 10.0f)) << s->Name();
    EXPECT_FALSE(row.w.physics.Raycast({0, 10.5f, 0}, {0, 0, 1}, hit, 10.0f)) << cap->Name();
}

// Turns a into a trigger, so whether the nearest hit is a or b tells whether triggers were
// counted.
TEST(Raycast, TriggersAreIgnoredUnlessAsked) {
    Row row;
    row.a->GetComponent<Collider>()->isTrigger = true;
    row.w.Step();
    RaycastHit hit;
    ASSERT_TRUE(row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers));
    EXPECT_EQ(hit.collider->GetObject().Name(), "b");
    ASSERT_TRUE(row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->GetObject().Name(), "a");
    // The global default decides for UseGlobal.
    Physics::SetQueriesHitTriggers(true);
    const bool globalHits = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers);
    const std::string name = hit.collider ? hit.collider->GetObject().Name() : "";
    // An explicit Ignore wins over the global default, which is still set to hit triggers at this
    // point.
    ASSERT_TRUE(row.w.physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers, QueryTriggerInteraction::Ignore));
    const std::string ignored = hit.collider->GetObject().Name();
    // The setting is shared by the whole process and would carry over into later tests if it were
    // not put back.
    Physics::ResetSettings();
    EXPECT_TRUE(globalHits);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(ignored, "b");
}

// Two lanes, at z = 0 and z = 5, keep the rays apart. Both targets are children, but only the head
// has a Rigidbody above it, so its hit reports the enemy's transform, while the statue's hit
// reports its own and not its parent's.
TEST(Raycast, AHitOnAChildColliderReportsTheBodysTransform) {
    PhysicsTestWorld w;
    Object* enemy = w.CreateObject("enemy");
    enemy->GetTransform().SetPosition({5, 0, 0});
    auto* rb = enemy->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Object* head = w.Sphere("head", {5, 1.6f, 0}, 0.2f);
    // Parenting keeps the world position: the head stays at (5, 1.6, 0), where the ray at height
    // 1.6 expects it. Taken as a local offset, the same numbers would put it at (10, 1.6, 0).
    head->GetTransform().SetParent(&enemy->GetTransform());
    Object* statue = w.Sphere("statue", {5, 1.6f, 5}, 0.2f);
    Object* plinth = w.CreateObject("plinth");
    statue->GetTransform().SetParent(&plinth->GetTransform());
    w.Step();
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({0, 1.6f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, head->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &enemy->GetTransform());
    ASSERT_TRUE(w.physics.Raycast({0, 1.6f, 5}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &statue->GetTransform()) << "without a body: the collider's own transform";
}

TEST(Raycast, MeshCollidersAreHitOnTheirOutsideFacesOnly) {
    PhysicsTestWorld w;
    auto mesh = std::make_shared<TriangleMesh>();
    // A floor quad at y = 0 facing up.
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding decides which side is solid to a ray. For 0, 2, 1 the edges (10, 0, 10) and (10,
    // 0, 0) have the cross product (0, 100, 0), which points up, and the second triangle agrees.
    // Swapping two indices of a triangle would turn it to face down.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    Object* floor = w.CreateObject("floor");
    floor->AddComponent<MeshCollider>()->mesh = mesh;
    w.Step();
    RaycastHit hit;
    ASSERT_TRUE(w.physics.Raycast({1, 3, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(w.physics.Raycast({1, -3, 1}, {0, 1, 0}, hit)) << "from below";
    // Scaled with its object.
    floor->GetTransform().SetLocalScale({2, 1, 2});
    w.Step();
    // The quad reaches 5 unscaled and 10 at scale 2, so a hit at x = z = 8 proves that the scale
    // was applied.
    EXPECT_TRUE(w.physics.Raycast({8, 3, 8}, {0, -1, 0}, hit));
}

// A sphere cast reports how far the sphere's centre travels before touching, not how far away the
// contact point is.
TEST(SphereCast, HitsTheFirstColliderAlongTheSweep) {
    Row row;
    RaycastHit hit;
    // Off the row's axis by 0.7: a ray misses, a sphere of radius 0.3 grazes the first box.
    EXPECT_FALSE(row.w.physics.Raycast({0, 0.7f, 0}, {1, 0, 0}, hit, 100.0f, kAllLayers));
    ASSERT_TRUE(row.w.physics.SphereCast({0, 0.7f, 0}, 0.3f, {1, 0, 0}, hit, 100.0f, kAllLayers));
    EXPECT_EQ(hit.collider->GetObject().Name(), "a");
    // The box's upper edge is at (1.5, 0.5), 0.2 below the path of the centre. With radius 0.3
    // they touch when the centre is sqrt(0.09 - 0.04), about 0.22, short of the edge, so near x =
    // 1.28.
    EXPECT_GT(hit.distance, 1.2f);
    EXPECT_LT(hit.distance, 1.5f);
    ASSERT_TRUE(row.w.physics.SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, hit, 100.0f, 1u << kEnemy));
    EXPECT_EQ(hit.collider->GetObject().Name(), "c");
    // The face of c is at 5.5 and the sphere stops one radius earlier, at 5.25, while the hit
    // point lies on the face itself. Boxes a and b are in the way but masked out.
    EXPECT_NEAR(hit.distance, 5.25f, 1e-2f);
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-2f);
}

// The sweep starts overlapping the player's capsule. The single cast passes over it and finds the
// wall, whereas the version for all hits returns both, so its callers have to deal with the
// starting overlap.
TEST(SphereCast, FromInsideACapsuleItHitsTheWallBehindAndAllHitsReportsTheCapsule) {
    PhysicsTestWorld w;
    Object* player = w.CreateObject("player");
    player->GetTransform().SetPosition({0, 1, 0});
    player->AddComponent<CapsuleCollider>()->height = 2.0f;
    Object* wall = w.Box("wall", {0, 1, 5}, {4, 4, 1});
    w.Step();
    RaycastHit hit;
    ASSERT_TRUE(w.physics.SphereCast({0, 1.6f, 0}, 0.3f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetObject().Name(), "wall");
    // The wall's near face is at z = 4.5, and the centre stops one radius before it: 4.5 - 0.3 =
    // 4.2.
    EXPECT_NEAR(hit.distance, 4.2f, 1e-2f);
    std::array<RaycastHit, 4> hits;
    const int n = w.physics.SphereCastAll({0, 1.6f, 0}, 0.3f, {0, 0, 1}, hits);
    ASSERT_EQ(n, 2);
    // Looked up by transform, so the test does not rely on which of the two hits comes first.
    const auto capsuleHit = std::find_if(hits.begin(), hits.begin() + n,
                                         [&](const RaycastHit& h) { return h.transform == &player->GetTransform(); });
    ASSERT_NE(capsuleHit, hits.begin() + n);
    // An overlap at the start has no real contact: distance 0, a zero point and a normal against
    // the cast direction. The point must not be used as a position.
    EXPECT_EQ(capsuleHit->distance, 0.0f);
    EXPECT_EQ(capsuleHit->point, glm::vec3(0.0f));
    EXPECT_EQ(capsuleHit->normal, glm::vec3(0, 0, -1));
    (void)wall;
}

// Results are counted by collider and not by body, so the three parts of one enemy give 3. The
// zone, the hidden box and the disabled box all reach into the 1 m sphere, so leaving them out is
// due to their state and not their place.
TEST(Overlap, EveryTouchingColliderOnceEvenThreeOfOneBody) {
    PhysicsTestWorld w;
    Object* enemy = w.CreateObject("enemy");
    enemy->AddComponent<Rigidbody>()->isKinematic = true;
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        Object* part = w.Sphere("part", {x, 0, 0}, 0.2f);
        part->GetTransform().SetParent(&enemy->GetTransform());
    }
    Object* zone = w.Box("zone", {0, 0, 1}, {1, 1, 1});
    zone->GetComponent<Collider>()->isTrigger = true;
    Object* far = w.Box("far", {10, 0, 0}, {1, 1, 1});
    Object* hidden = w.Box("hidden", {0, 0, -1}, {0.5f, 0.5f, 0.5f});
    Object* off = w.Box("off", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    w.Step();
    // No step follows these two changes, so both colliders have to drop out of the queries at
    // once.
    hidden->SetActive(false);
    off->GetComponent<Collider>()->SetEnabled(false);

    std::array<Collider*, 16> found{};
    EXPECT_EQ(w.physics.OverlapSphere({0, 0, 0}, 1.0f, found), 3) << "triggers left out by default";
    EXPECT_EQ(w.physics.OverlapSphere({0, 0, 0}, 1.0f, found, kAllLayers, QueryTriggerInteraction::Collide), 4);
    // The outer parts begin 0.3 from the origin, beyond a radius of 0.1.
    EXPECT_EQ(w.physics.OverlapSphere({0, 0, 0}, 0.1f, found), 1) << "the middle part";
    // A sphere inside a large box overlaps it.
    EXPECT_EQ(w.physics.OverlapSphere({10, 0, 0}, 0.1f, found), 1);
    EXPECT_EQ(found[0]->GetObject().Name(), far->Name());
    off->GetComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(w.physics.OverlapSphere({0, 1, 0}, 0.1f, found), 1) << "back in the queries once enabled";
}

// The static calls need a PhysicsWorld to answer. A plain test world has none, and the result is
// then no hit and a count of 0.
TEST(Queries, WithoutAPhysicsWorldTheyReportNothing) {
    test::TestWorld bare;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    std::array<Collider*, 2> found{};
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, found), 0);
}

TEST(DebugView, CollidersAndBodiesAsLinesIntoACallerBuffer) {
    PhysicsTestWorld w;
    w.Box("wall", {0, 0, 0}, {1, 1, 1});
    Rigidbody* ball = w.Ball("ball", {3, 0, 0});
    w.Step();
    std::array<DebugLine, 256> lines;
    // The flag limits the output to static colliders, so the ball's lines are left out.
    EXPECT_EQ(w.physics.DebugLines(lines, kDrawStaticColliders), 12u) << "a box has twelve edges";
    const std::size_t all = w.physics.DebugLines(lines);
    EXPECT_EQ(all, 12u + 48u + 3u) << "box, sphere circles, body axes";
    // Relies on the write order: the box's lines take 0 to 11, the sphere's 12 to 59, and the body
    // axes come after. The sphere's line starts must lie on its surface, 0.5 from the ball's
    // centre at x = 3.
    for (std::size_t i = 12; i < 60; ++i) {
        EXPECT_NEAR(glm::length(lines[i].a - glm::vec3(3, 0, 0)), 0.5f, 1e-4f);
        EXPECT_EQ(lines[i].colour, debug_colours::kDynamic);
    }
    // With room for 5 of the 63 lines, the call fills the buffer and returns the number written,
    // not the number there would be.
    EXPECT_EQ(w.physics.DebugLines(std::span<DebugLine>(lines.data(), 5)), 5u);
    (void)ball;
}

}  // namespace
