// The look-around scene as the game loads it (content/scenes/dev_gallery.json and its clips):
// every track and event finds what it names, the legs are skinned and kick, the bursts come on
// their beat, and each camera draws only its own layers. Loading alone cannot tell these: a
// track naming no bone or an event without a receiver is only reported once the scene plays.
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skinning.h"
#include "engine/types/EngineTypes.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::render;

// With the variable unset the path is "./content", so the scene is then found only when the test
// runs from the source root.
std::filesystem::path Content() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / "content";
}

// Loads the scene afresh for each test. Member order matters: log comes first, so it is already
// capturing while the rest is built, and world is declared after types and assets, so it is
// destroyed before them.
class GalleryContentTest : public ::testing::Test {
protected:
    // By the time this body runs, all the members exist, animation included, so the system is in
    // place before any object of the scene is created. The types are registered before the folder
    // is opened and the scene instantiated from them.
    GalleryContentTest() {
        RegisterEngineTypes(types);
        assets = data::Assets::OpenFolder(Content(), types);
        assets->LoadScene("dev_gallery")->Instantiate(world, {});
    }

    // Splits at the first slash only: "Main Camera/FirstPersonCamera/FirstPersonLeg" looks up the
    // root "Main Camera" in the world, then the rest of the path below its transform. A path
    // without a slash names a root. A miss throws with the path in the message, so callers can use
    // the reference unchecked.
    Transform& At(const char* path) {
        Transform* t = nullptr;
        const std::string p(path);
        const std::size_t slash = p.find('/');
        Object* root = world.Find(p.substr(0, slash));
        if (root) t = slash == std::string::npos ? &root->GetTransform() : root->GetTransform().Find(p.substr(slash + 1));
        if (!t) throw std::runtime_error(std::string("no object at ") + path);
        return *t;
    }
    // Builds the draw list this camera would get and returns the object names in it, opaque and
    // transparent together. Being a set, it shows two objects of the same name as one.
    std::set<std::string> Drawn(const Camera& camera) {
        const RenderRegistry& registry = RenderRegistry::Of(world);
        DrawList list;
        DrawListBuilder().Build(camera, registry, DrawListBuilder::EnvironmentOf(registry), list);
        std::set<std::string> names;
        for (const auto* items : {&list.opaque, &list.transparent})
            for (const DrawItem& item : *items) names.insert(item.renderer->GetObject().Name());
        return names;
    }

    LogCapture log;
    data::TypeRegistry types;
    std::shared_ptr<data::Assets> assets;
    test::TestWorld world;
    anim::AnimationSystem animation{world, types};
};

TEST_F(GalleryContentTest, PlaysWithoutComplaintsLegsKickAndBurstsComeOnTheirBeat) {
    const std::vector<std::string> legs = {"DisplayLeg", "Main Camera/FirstPersonCamera/FirstPersonLeg"};
    std::vector<float> hipMoves(legs.size(), 0.0f);
    float firstSparks = -1.0f, firstFlash = -1.0f;
    auto* sparks = At("Sparks").GetObject().GetComponent<ParticleSystem>();
    auto* flash = At("Main Camera/FirstPersonCamera/FirstPersonGun/Muzzle").GetObject().GetComponent<ParticleSystem>();
    ASSERT_TRUE(sparks && flash);
    // Taken before the first step, so it is the pose before any clip has moved the bone. Both legs
    // are measured against this one thigh.
    const math::Quaternion rest = At("DisplayLeg/thigh").LocalRotation();
    // 72 frames are 1.2 s, long enough to take in both beats checked below. The time comes from
    // the frame number, which holds as long as one Step is 1/60 s.
    for (int frame = 1; frame <= 72; ++frame) {
        world.Step();
        const float now = static_cast<float>(frame) / 60.0f;
        if (firstSparks < 0.0f && !sparks->Particles().empty()) firstSparks = now;
        if (firstFlash < 0.0f && !flash->Particles().empty()) firstFlash = now;
        for (std::size_t i = 0; i < legs.size(); ++i) {
            const math::Quaternion q = At((legs[i] + "/thigh").c_str()).LocalRotation();
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them. The absolute value is needed because q and -q are the same rotation, and the
            // cap at 1 keeps rounding from giving acos a NaN. A dot of 0.866 gives 30 degrees,
            // doubled to 60, the least kick accepted below.
            hipMoves[i] = std::max(hipMoves[i], glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(q, rest))))));
        }
    }
    EXPECT_THAT(log.Lines(), ::testing::IsEmpty()) << "every track found its bone and every event its receiver";
    // The tolerance is one and a half frames: 0.55 s is frame 33, so frames 32 to 34 pass. A burst
    // that never came leaves -1 and fails here.
    EXPECT_NEAR(firstSparks, 0.55f, 1.5f / 60.0f);
    EXPECT_NEAR(firstFlash, 0.95f, 1.5f / 60.0f) << "the flash waits before its first shot";
    for (std::size_t i = 0; i < legs.size(); ++i) EXPECT_GT(hipMoves[i], 60.0f) << legs[i] << " kicks";

    std::vector<SkinnedMeshRenderer*> skins;
    world.FindObjectsOfType<SkinnedMeshRenderer>(skins);
    ASSERT_EQ(skins.size(), 2u);
    glm::mat4 palette[kMaxBones];
    for (const SkinnedMeshRenderer* skin : skins) {
        EXPECT_EQ(skin->BoneCount(), 3u);
        EXPECT_TRUE(skin->ComputePalette(palette)) << skin->GetObject().Name() << " is drawable";
    }

    // The orb rides its circle round the lamp, 1.1 m out.
    const math::Vector3 orb = At("Orb").Position();
    // Only x and z count, since the circle lies flat round the point (0.6, 6.2); the orb's height
    // is not checked.
    EXPECT_NEAR(glm::length(glm::vec2(orb.x - 0.6f, orb.z - 6.2f)), 1.1f, 0.01f);
}

TEST_F(GalleryContentTest, TheWorldCameraLeavesTheFirstPersonLayerToTheOverlay) {
    world.Step();
    Camera* eye = Camera::Main(world);
    ASSERT_NE(eye, nullptr);
    Camera* overlay = At("Main Camera/FirstPersonCamera").GetObject().GetComponent<Camera>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->depth, eye->depth);
    EXPECT_EQ(overlay->clearFlags, ClearFlags::DepthOnly);

    // LegModel is expected in both sets, since each camera sees a leg whose model has that name.
    // The overlay's set is compared whole, so a single stray world object in it fails, while the
    // world camera's is only probed for certain names.
    const std::set<std::string> world_ = Drawn(*eye), near = Drawn(*overlay);
    for (const char* name : {"Floor", "Grunt", "Brute", "Crate", "Glass", "LegModel", "GunPickup"})
        EXPECT_TRUE(world_.count(name)) << name;
    EXPECT_FALSE(world_.count("FirstPersonGun"));
    EXPECT_EQ(near, (std::set<std::string>{"FirstPersonGun", "LegModel"}));
}

}  // namespace
