/*
 * Tests the transform hierarchy: local and world poses, reparenting, sibling order, path lookup
 * and the effect of a parent's active state. Most tests build a small tree, change one link or
 * pose, and compare world values within a tolerance. Reparenting keeps the world pose by default
 * and the local pose when the second argument is false.
 */
#include "tests/support/TestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using test::TestWorld;

namespace {
// Takes degrees. The rightmost factor acts first, so a vector is turned about z, then x, then y.
glm::quat Euler(float x, float y, float z) {
    const glm::vec3 r = glm::radians(glm::vec3(x, y, z));
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// dropped.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-5f); }
}  // namespace

TEST(Transform, KeepWorldReparentUnderRotatedNonUniformParentKeepsWorldPose) {
    TestWorld w;
    auto& parent = w.CreateObject("p")->GetTransform();
    parent.SetLocalPosition({3, -1, 2});
    parent.SetLocalRotation(Euler(10, 40, -25));
    parent.SetLocalScale({2, 0.5f, 3});
    auto& child = w.CreateObject("c")->GetTransform();
    child.SetLocalPosition({1, 2, 3});
    child.SetLocalRotation(Euler(0, 90, 0));
    // Copied by value before the move, so these keep the old pose. World scale is left out of the
    // comparison because a rotated child under a non-uniform parent is generally sheared, which a
    // per-axis scale cannot express.
    const glm::vec3 pos = child.Position();
    const glm::quat rot = child.Rotation();
    child.SetParent(&parent);
    ExpectNear(child.Position(), pos);
    ExpectSameRotation(child.Rotation(), rot);
    EXPECT_EQ(child.Parent(), &parent);
    // Back to the root keeps it too.
    child.SetParent(nullptr);
    ExpectNear(child.Position(), pos);
    // With no parent, local and world position are the same thing.
    ExpectNear(child.LocalPosition(), pos);
}

TEST(Transform, KeepLocalReparentMovesWithTheParent) {
    TestWorld w;
    auto& parent = w.CreateObject("p")->GetTransform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Euler(0, 90, 0));
    auto& child = w.CreateObject("c")->GetTransform();
    child.SetLocalPosition({0, 0, 1});
    child.SetParent(&parent, false);
    ExpectNear(child.LocalPosition(), {0, 0, 1});
    ExpectNear(child.Position(), {11, 0, 0});  // +z turned by yaw 90 is +x
    // The world position was read just above, so a cached value exists and this move must
    // invalidate it in the child.
    parent.SetLocalPosition({0, 0, 0});
    ExpectNear(child.Position(), {1, 0, 0});  // cached world pose follows the parent
}

TEST(Transform, WorldSettersAndPointConversionsAgree) {
    TestWorld w;
    auto& parent = w.CreateObject("p")->GetTransform();
    parent.SetLocalPose({1, 2, 3}, Euler(0, 0, 90));
    parent.SetLocalScale({2, 2, 2});
    auto& child = w.CreateObject("c", &parent)->GetTransform();
    // The setter has to undo the parent's pose. The offset from (1, 2, 3) is (4, 3, 2), turning it
    // back by 90 degrees about z gives (3, -4, 2), and halving for the scale gives a local
    // position of (1.5, -2, 1).
    child.SetPosition({5, 5, 5});
    child.SetRotation(Euler(30, 0, 0));
    ExpectNear(child.Position(), {5, 5, 5});
    ExpectSameRotation(child.Rotation(), Euler(30, 0, 0));
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, -2, 4})), {1, -2, 4});
    // Directions are rotated only: the result keeps length 1 despite the parent's scale of 2, and
    // its position plays no part.
    ExpectNear(parent.TransformDirection({1, 0, 0}), {0, 1, 0});
}

TEST(Transform, SiblingOrderAndCyclesAndPaths) {
    TestWorld w;
    auto& root = w.CreateObject("root")->GetTransform();
    auto& a = w.CreateObject("a", &root)->GetTransform();
    auto& b = w.CreateObject("b", &root)->GetTransform();
    auto& c = w.CreateObject("c", &root)->GetTransform();
    auto& deep = w.CreateObject("deep", &b)->GetTransform();
    EXPECT_EQ(root.GetChild(0), &a);
    // Moving c to the front shifts the others back, giving c, a, b.
    c.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &c);
    EXPECT_EQ(a.SiblingIndex(), 1u);
    // Paths start below the transform being searched, so its own name is not part of them.
    EXPECT_EQ(root.Find("b/deep"), &deep);
    EXPECT_EQ(root.Find("b/nope"), nullptr);
    engine::LogCapture capture;
    root.SetParent(&deep);  // would make a cycle
    // The refused move leaves the root where it was and is reported in the log.
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_TRUE(capture.Contains("descendant"));
}

TEST(Transform, MovingUnderAnInactiveParentDeactivatesAndBack) {
    struct Live : engine::Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    TestWorld w;
    auto* off = w.CreateObject("off");
    off->SetActive(false);
    auto* o = w.CreateObject("o");
    auto* live = o->AddComponent<Live>();
    o->GetTransform().SetParent(&off->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    // Reparenting alone triggers the hook, though SetActive was never called on this object.
    EXPECT_EQ(live->disables, 1);
    o->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    // One call came when the component was added to an active object, the second on leaving the
    // inactive parent.
    EXPECT_EQ(live->enables, 2);
}
