// The skinned leg authored in content: a generated leg mesh with its shape keys, bound to bones
// of the template by path. The shape reaches the mesh and its bind poses, each instance is bound
// to its own bones, and a malformed description fails at the value that is wrong.
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/math/Rotation.h"
#include "engine/render/ContentTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skinning.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

using namespace engine;
using namespace engine::render;
using data::ContentError;
using ::testing::HasSubstr;

// A short thigh and shin (the default leg is 0.46 + 0.44), so the bind poses show the shape
// arrived; bones at rest.
constexpr const char* kLeg = R"({"name": "Leg", "children": [
  {"name": "thigh", "children": [{"name": "shin", "position": [0, -0.3, 0], "children": [
    {"name": "foot", "position": [0, -0.5, 0]}]}]},
  {"name": "Model", "components": [
    {"$type": "SkinnedMeshRenderer", "sharedMesh": {"leg": {"thighLength": 0.3, "shinLength": 0.5, "trousers": "#FF0000"}},
     "material": {"name": "Skin", "fog": false},
     "bones": ["thigh", "thigh/shin", "thigh/shin/foot"], "rootBone": "thigh",
     "localBounds": {"center": [0, -0.5, 0.1], "extents": [0.3, 0.6, 0.4]}}]}
]})";

class SkinnedContentTest : public ::testing::Test {
protected:
    // Without the registered types, the "$type" in the templates could not be resolved by
    // LoadTemplate.
    SkinnedContentTest() { RegisterRenderTypes(types); }

    // `types` and `files` come first because `assets` is constructed from them.
    data::TypeRegistry types;
    std::shared_ptr<data::MemoryFileSource> files = std::make_shared<data::MemoryFileSource>();
    data::Assets assets{files, types};
    test::TestWorld world;
};

TEST_F(SkinnedContentTest, TheLegIsBoundToItsOwnBonesWithTheAuthoredShape) {
    files->Set("templates/leg.json", kLeg);
    Object* a = assets.LoadTemplate("templates/leg.json")->Instantiate(world);
    Object* b = assets.LoadTemplate("templates/leg.json")->Instantiate(world);
    // Only the first leg is moved, and only after both exist, so the palette below has to take its
    // position from the live bones and not from the template.
    a->GetTransform().SetPosition({2, 1, 0});

    auto* skin = a->GetTransform().Find("Model")->GetObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->BoneCount(), 3u);
    Transform* shin = a->GetTransform().Find("thigh/shin");
    // Bone paths start at the template's root and not at Model, which holds the component:
    // "thigh/shin" lies beside Model, not below it.
    EXPECT_EQ(skin->Bone(1), shin);
    EXPECT_EQ(skin->RootBone(), a->GetTransform().Find("thigh"));
    auto* other = b->GetTransform().Find("Model")->GetObject().GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(other->Bone(1), b->GetTransform().Find("thigh/shin")) << "each copy is bound into itself";
    EXPECT_EQ(other->sharedMesh, skin->sharedMesh) << "the template made the mesh once";

    ASSERT_TRUE(skin->sharedMesh && skin->sharedMesh->IsSkinned());
    ASSERT_EQ(skin->sharedMesh->BindPoses().size(), 3u);
    EXPECT_EQ(skin->material->Name(), "Skin");
    EXPECT_FALSE(skin->material->fog);
    bool red = false;
    // Exact equality is fine for this colour, since 0xFF and 0x00 become exactly 1 and 0.
    for (const Vertex& v : skin->sharedMesh->Vertices()) red = red || v.color == math::Color(1, 0, 0, 1);
    EXPECT_TRUE(red) << "the trousers take the authored colour";
    EXPECT_EQ(skin->localBounds.center, math::Vector3(0, -0.5f, 0.1f));
    EXPECT_EQ(skin->localBounds.extents, math::Vector3(0.3f, 0.6f, 0.4f));

    // At rest every bone leaves a vertex where the mesh put it, moved with the leg; bending the
    // knee swings the foot about the knee, which the 0.3 m thigh puts at y = -0.3.
    glm::mat4 palette[kMaxBones];
    ASSERT_TRUE(skin->ComputePalette(palette));
    // The ankle is 0.3 + 0.5 = 0.8 below the hip, so this point lies at ankle height and 0.2 in
    // front of it.
    const math::Vector3 toe(0.0f, -0.8f, 0.2f);
    // Captures the palette by reference, so the same lambda gives the bent position once
    // ComputePalette has filled the array again.
    const auto skinned = [&](int bone) { return math::Vector3(palette[bone] * glm::vec4(toe, 1.0f)); };
    // At rest, each bone's transform cancels its bind pose and leaves just the leg's own move of
    // (2, 1, 0), so all three bones must agree on the point.
    for (int bone = 0; bone < 3; ++bone) EXPECT_NEAR(glm::distance(skinned(bone), toe + math::Vector3(2, 1, 0)), 0.0f, 1e-5f) << bone;
    shin->SetLocalRotation(math::Euler(90, 0, 0));
    // Turning the bone does not touch a palette already computed; without this call the checks
    // below would read the resting pose.
    ASSERT_TRUE(skin->ComputePalette(palette));
    // The knee's resting place (0, -0.3, 0) moved by (2, 1, 0). The bend turns the toe's offset
    // from it, (0, -0.5, 0.2), into (0, -0.2, -0.5), so the toe ends at (2, 0.5, -0.5).
    const math::Vector3 knee(2.0f, 0.7f, 0.0f);
    // The distance to the knee, about 0.539, is the same before and after a bend, so this only
    // proves the pivot. The next check proves the turn: the height goes from 0.2 to 0.5, above the
    // limit of 0.4.
    EXPECT_NEAR(glm::distance(skinned(2), knee), glm::distance(toe, math::Vector3(0, -0.3f, 0)), 1e-5f);
    EXPECT_GT(skinned(2).y, knee.y - 0.3f) << "the shin swung up from hanging straight down";
}

TEST_F(SkinnedContentTest, PartsOfABoneFollowThatBoneAloneAndTheLegCanGoWithoutItsClothes) {
    // Only a robot's parts: one box per bone, nothing else of the leg.
    files->Set("templates/robot.json", R"({"name": "Robot", "components": [{"$type": "SkinnedMeshRenderer", "sharedMesh": {"leg": {
        "drawTrousers": false, "drawSock": false, "drawShoe": false,
        "thighParts": [{"primitive": "box", "size": [0.1, 0.3, 0.1], "position": [0, -0.2, 0], "color": "#FF0000"}],
        "shinParts": [{"primitive": "box", "size": [0.1, 0.3, 0.1], "position": [0, -0.2, 0], "color": "#00FF00"}],
        "footParts": [{"primitive": "box", "size": [0.1, 0.05, 0.2], "position": [0, -0.05, 0.05], "color": "#0000FF"}]}}}]})");
    Object* robot = assets.LoadTemplate("templates/robot.json")->Instantiate(world);
    const Mesh& m = *robot->GetComponent<SkinnedMeshRenderer>()->sharedMesh;
    int perBone[3] = {0, 0, 0};
    // The template gives no lengths, so the joints lie at -0.46 and at -0.46 - 0.44 = -0.9.
    const float knee = -0.46f, ankle = -0.9f;  // the default lengths
    for (std::size_t i = 0; i < m.Vertices().size(); ++i) {
        const Vertex& v = m.Vertices()[i];
        // Weights run parallel to the vertices, one entry for each at the same index.
        const BoneWeight& w = m.BoneWeights()[i];
        // The colour tells which list a vertex came from: red for thighParts, green for shinParts,
        // blue for footParts. That gives the expected bone without relying on the weights being
        // tested.
        const int bone = v.color.r > 0.5f ? 0 : v.color.g > 0.5f ? 1 : 2;
        ++perBone[bone];
        EXPECT_EQ(v.color.r + v.color.g + v.color.b, 1.0f) << "only the three boxes: no trouser, sock or shoe";
        EXPECT_EQ(w.bone[0], bone) << i;
        EXPECT_FLOAT_EQ(w.weight[0], 1.0f) << "wholly on its bone";
        // Part positions count from the joint of their bone. The thigh and shin boxes are 0.3 high
        // and centred 0.2 below it, so they reach from 0.05 to 0.35 below; the limit of 0.36
        // leaves a little slack. The foot box ends 0.075 below the ankle.
        const float joint = bone == 0 ? 0.0f : bone == 1 ? knee : ankle;
        EXPECT_LE(v.position.y, joint + 1e-5f) << "placed from its joint, below it";
        EXPECT_GE(v.position.y, joint - 0.36f) << i;
    }
    // Compares the counts with each other, so the test does not depend on how many vertices a box
    // takes.
    EXPECT_EQ(perBone[0], perBone[1]);
    EXPECT_EQ(perBone[1], perBone[2]) << "one box each";
}

TEST_F(SkinnedContentTest, MalformedLegsFailWhereTheyAre) {
    struct Case {
        // Only the fields after "$type"; the loop adds the component and the object around them.
        const char* fields;
        const char* where;
        const char* message;
    };
    // An unknown field is reported at its own key, but a shape that cannot be built, such as a
    // zero shin or 2 segments, at the whole leg. In the bones, "." is accepted as the object
    // itself, so the problem is at index 1. The last case turns off the same three pieces as the
    // robot above, but gives no parts to draw instead.
    const Case cases[] = {
        {R"("sharedMesh": {"leg": {"knee": 1}})", "/sharedMesh/leg/knee", "unknown field 'knee'"},
        {R"("sharedMesh": {"leg": {}, "parts": []})", "/sharedMesh/parts", "of a leg mesh"},
        {R"("sharedMesh": {"leg": {"shinLength": 0}})", "/sharedMesh/leg", "longer than 0"},
        {R"("sharedMesh": {"leg": {"segments": 2}})", "/sharedMesh/leg", "segments must be 3 to 64"},
        {R"("bones": [".", "Nowhere"])", "/bones/1", "no object at 'Nowhere'"},
        {R"("localBounds": {"center": [0, 0]})", "/localBounds/center", "an array of 3 numbers"},
        {R"("sharedMesh": {"leg": {"footParts": [{"primitive": "box", "size": [0.1, -1, 0.1]}]}})",
         "/sharedMesh/leg/footParts/0/size", "must not be negative"},
        {R"("sharedMesh": {"leg": {"drawTrousers": false, "drawSock": false, "drawShoe": false}})", "/sharedMesh/leg",
         "needs something to draw"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = "templates/bad" + std::to_string(i++) + ".json";
        files->Set(path, std::string(R"({"name": "Bad", "components": [{"$type": "SkinnedMeshRenderer", )") + c.fields + "}]}");
        try {
            // Bone paths are resolved during the load too, so a missing bone is reported without
            // creating an instance.
            assets.LoadTemplate(path);
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const ContentError& e) {
            ASSERT_EQ(e.Problems().size(), 1u) << e.what();
            EXPECT_EQ(e.Problems()[0].pointer, std::string("/components/0") + c.where) << c.fields;
            EXPECT_THAT(e.Problems()[0].message, HasSubstr(c.message)) << c.fields;
        }
    }
}

}  // namespace
