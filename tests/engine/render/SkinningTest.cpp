// Skinning: the palette is bone · bind pose, a vertex follows the weighted sum of its bones'
// entries (the GPU does the same sum), and renderers whose bones do not fit are refused.
#include "engine/core/Object.h"
#include "engine/math/Rotation.h"
#include "engine/render/LegMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skinning.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

using engine::Object;
using engine::Transform;
using engine::math::Euler;
using engine::math::Vector3;
using namespace engine::render;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                                       << ", " << b.y << ", " << b.z << ")";
}

// Two bones: the root at the origin and a child one metre up, bound where they stand.
class TwoBones : public ::testing::Test {
protected:
    void SetUp() override {
        root = world.CreateObject("Root");
        tip = world.CreateObject("Tip", &root->GetTransform());
        tip->GetTransform().SetLocalPosition({0, 1, 0});
        mesh = std::make_shared<Mesh>("Strip");
        std::vector<Vertex> v(3);
        v[0].position = {0, 2, 0};
        v[1].position = {0.1f, 2, 0};
        v[2].position = {0, 2.1f, 0};
        mesh->SetGeometry(v, {0, 1, 2});
        BoneWeight w;
        w.bone = {0, 1, 0, 0};
        w.weight = {0.25f, 0.75f, 0, 0};
        mesh->SetBoneWeights({w, w, w});
        mesh->SetBindPoses({glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), Vector3(0, -1, 0))});
        Object* holder = world.CreateObject("Skin");
        skin = holder->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->SetBones({&root->GetTransform(), &tip->GetTransform()});
        skin->SetRootBone(&root->GetTransform());
    }
    test::TestWorld world;
    Object* root = nullptr;
    Object* tip = nullptr;
    std::shared_ptr<Mesh> mesh;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(TwoBones, AVertexWithTwoWeightsBlendsItsBonesPalettes) {
    // Turn the tip bone 90° about z: a point one metre above it swings to one metre left of it.
    tip->GetTransform().SetLocalRotation(Euler(0, 0, 90));
    glm::mat4 palette[kMaxBones];
    ASSERT_TRUE(skin->ComputePalette(palette));
    ExpectNear(Vector3(palette[1] * glm::vec4(0, 2, 0, 1)), {-1, 1, 0});
    ExpectNear(Vector3(palette[0] * glm::vec4(0, 2, 0, 1)), {0, 2, 0});
    // 0.25 · (0, 2, 0) + 0.75 · (−1, 1, 0)
    ExpectNear(SkinPoint(palette, mesh->BoneWeights()[0], {0, 2, 0}), {-0.75f, 1.25f, 0});

    // Moving the whole rig moves the skinned vertex with it.
    root->GetTransform().SetPosition({5, 0, 0});
    ASSERT_TRUE(skin->ComputePalette(palette));
    ExpectNear(SkinPoint(palette, mesh->BoneWeights()[0], {0, 2, 0}), {4.25f, 1.25f, 0});
}

TEST_F(TwoBones, AtTheBindPoseNothingMoves) {
    glm::mat4 palette[kMaxBones];
    ASSERT_TRUE(skin->ComputePalette(palette));
    for (const Vertex& v : mesh->Vertices()) ExpectNear(SkinPoint(palette, mesh->BoneWeights()[0], v.position), v.position);
}

TEST_F(TwoBones, RenderersWhoseBonesDoNotFitAreRefusedOnceWithAReason) {
    glm::mat4 palette[kMaxBones];
    struct Case {
        const char* what;
        std::vector<Transform*> bones;
        const char* says;
    };
    const Case cases[] = {
        {"one bone for two bind poses", {&root->GetTransform()}, "different number of bones and bind poses"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        skin->SetBones(c.bones);
        EXPECT_FALSE(skin->ComputePalette(palette)) << c.what;
        EXPECT_FALSE(skin->ComputePalette(palette)) << c.what;
        EXPECT_TRUE(log.Contains(c.says)) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << "said once";
    }
    // Weights on a bone the mesh does not bind.
    BoneWeight stray;
    stray.bone = {0, 3, 0, 0};
    stray.weight = {0.5f, 0.5f, 0, 0};
    mesh->SetBoneWeights({stray, stray, stray});
    skin->SetBones({&root->GetTransform(), &tip->GetTransform()});
    engine::LogCapture log;
    EXPECT_FALSE(skin->ComputePalette(palette));
    EXPECT_TRUE(log.Contains("weights on bones it does not list"));

    // A destroyed bone falls back to the renderer's own transform instead of a dead handle.
    mesh->SetBoneWeights({BoneWeight{}, BoneWeight{}, BoneWeight{}});
    world.DestroyImmediate(tip);
    EXPECT_EQ(skin->Bone(1), nullptr);
    EXPECT_TRUE(skin->ComputePalette(palette));
}

TEST(LegMesh, ThreeBoneLegIsWeightedAndBoundAtRest) {
    const LegRig rig = LegMesh::Build();
    const Mesh& mesh = *rig.mesh;
    ASSERT_TRUE(mesh.IsSkinned());
    ASSERT_EQ(mesh.BindPoses().size(), 3u);
    int blendedKnee = 0, blendedAnkle = 0, footOnly = 0;
    for (std::size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const BoneWeight& w = mesh.BoneWeights()[i];
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            sum += w.weight[static_cast<std::size_t>(k)];
            if (w.weight[static_cast<std::size_t>(k)] > 0.0f) {
                EXPECT_LT(w.bone[static_cast<std::size_t>(k)], 3);
            }
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        const bool mixed = w.weight[0] > 0.0f && w.weight[1] > 0.0f;
        if (mixed && w.bone[0] == 0 && w.bone[1] == 1) ++blendedKnee;
        if (mixed && w.bone[0] == 1 && w.bone[1] == 2) ++blendedAnkle;
        if ((w.bone[0] == 2 && w.weight[0] == 1.0f) || (w.bone[1] == 2 && w.weight[1] == 1.0f)) ++footOnly;
    }
    EXPECT_GT(blendedKnee, 0);
    EXPECT_GT(blendedAnkle, 0);
    EXPECT_GT(footOnly, 0);

    // A rig made from the bone positions is at the bind pose: the palette leaves every vertex put.
    test::TestWorld world;
    Object* thigh = world.CreateObject("Thigh");
    Object* shin = world.CreateObject("Shin", &thigh->GetTransform());
    Object* foot = world.CreateObject("Foot", &shin->GetTransform());
    thigh->GetTransform().SetLocalPosition(rig.boneLocalPositions[0]);
    shin->GetTransform().SetLocalPosition(rig.boneLocalPositions[1]);
    foot->GetTransform().SetLocalPosition(rig.boneLocalPositions[2]);
    auto* skin = world.CreateObject("Leg")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = rig.mesh;
    skin->SetBones({&thigh->GetTransform(), &shin->GetTransform(), &foot->GetTransform()});
    glm::mat4 palette[kMaxBones];
    ASSERT_TRUE(skin->ComputePalette(palette));
    for (std::size_t i = 0; i < mesh.Vertices().size(); i += 7)
        ExpectNear(SkinPoint(palette, mesh.BoneWeights()[i], mesh.Vertices()[i].position), mesh.Vertices()[i].position, 1e-4f);

    // Bending the knee 90° swings the foot back behind the knee and leaves the hip alone.
    shin->GetTransform().SetLocalRotation(Euler(90, 0, 0));
    ASSERT_TRUE(skin->ComputePalette(palette));
    const Vector3 knee = shin->GetTransform().Position();
    for (std::size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const BoneWeight& w = mesh.BoneWeights()[i];
        const Vector3 p = mesh.Vertices()[i].position;
        const Vector3 q = SkinPoint(palette, w, p);
        if (w.bone[0] == 0 && w.weight[0] == 1.0f) ExpectNear(q, p);
        if (w.bone[0] == 2 && w.weight[0] == 1.0f) {
            EXPECT_LT(q.z, knee.z - 0.3f) << "the foot ends up behind the knee";
            EXPECT_NEAR(q.y, knee.y, 0.25f);
        }
    }
}

}  // namespace
