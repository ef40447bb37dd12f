// The kick with the shipped leg: the first-person leg template under a main camera, the twelve
// feet records, the kick clip's events. Hits, pushes, reach, the refused second kick, the leg shown
// only while kicking, and the leg re-bound while it dances in a scene without a player.
#include "engine/audio/AudioSource.h"
#include "engine/core/AllocationCounter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Skinning.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/GameHost.h"
#include "game/combat/Entity.h"
#include "game/feet/FootManager.h"
#include "game/player/Foot.h"
#include "game/player/FootControl.h"
#include "game/player/Player.h"
#include "tests/support/ActionInput.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

using game::feet::FootManager;
using game::feet::FootRef;
using game::player::Foot;

namespace {

// Every vertex of the renderer's mesh as the GPU would draw it now.
std::vector<glm::vec3> Skinned(const engine::render::SkinnedMeshRenderer& skin) {
    glm::mat4 palette[engine::render::kMaxBones];
    std::vector<glm::vec3> out;
    if (!skin.ComputePalette(palette)) return out;
    const auto& vertices = skin.sharedMesh->Vertices();
    const auto& weights = skin.sharedMesh->BoneWeights();
    for (std::size_t i = 0; i < vertices.size(); ++i) out.push_back(engine::render::SkinPoint(palette, weights[i], vertices[i].position));
    return out;
}

float Farthest(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = a.size() == b.size() ? 0.0f : 1e9f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, glm::distance(a[i], b[i]));
    return d;
}

class FootKick : public ::testing::Test {
protected:
    FootKick() {
        test::SeedGameRandom();
        world.AddSystem(&render);
        for (const char* id : {"sneaker", "boot", "hoof"}) foots.push_back(host.Assets().Load<game::feet::FootData>(std::string("feet/") + id + ".json"));
        FootManager::Init(foots);
    }
    ~FootKick() override {
        world.RemoveSystem(&render);
        test::SeedGameRandom();
    }

    // A player with its head camera and the first-person leg, looking along +z from (0, 1.6, 0).
    void MakePlayer() {
        engine::Object* player = world.CreateObject("Player");
        player->AddComponent<game::player::Player>();
        engine::Object* head = world.CreateObject("Head");
        head->SetTag("MainCamera");
        head->GetTransform().SetParent(&player->GetTransform());
        head->GetTransform().SetLocalPosition({0, 1.6f, 0});
        head->AddComponent<engine::render::Camera>();
        engine::Object* leg = host.Assets().LoadTemplate("templates/feet/first_person_leg.json")->Instantiate(world, &head->GetTransform());
        foot = leg->GetComponent<Foot>();
        control = player->AddComponent<game::player::FootControl>();
        control->Foot = foot;
        control->input = &button;
        world.Step();
    }
    engine::physics::Rigidbody* Crate(float z) {
        engine::Object* o = world.CreateObject("Crate");
        o->GetTransform().SetPosition({0, 1.6f, z});
        o->AddComponent<engine::physics::BoxCollider>()->size = {0.9f, 0.9f, 0.9f};
        auto* body = o->AddComponent<engine::physics::Rigidbody>();
        body->useGravity = false;
        return body;
    }
    game::combat::Entity* Enemy(float z) {
        engine::Object* o = world.CreateObject("Enemy");
        o->GetTransform().SetPosition({0, 1.6f, z});
        o->AddComponent<engine::physics::BoxCollider>()->size = {0.6f, 1.8f, 0.4f};
        auto* e = o->AddComponent<game::combat::Entity>();
        e->health = e->maxHeath = 3;
        return e;
    }
    // Presses the kick for one frame, then plays the kick out.
    void KickOnce() {
        button.held.insert("Kick");
        world.Step();
        button.held.clear();
        world.Step(40);
    }
    int ImpactsPlaying() const {
        const auto* source = foot->audioSource.Get();
        return source->VoiceCount() - (source->IsPlaying() ? 1 : 0);
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    test::TestWorld world{1.0f / 60.0f};
    game::GameHost host{world, game::GameHostSettings{test::ContentDir()}};
    engine::render::NullBackend backend;
    engine::render::RenderSystem render{world, backend};
    std::vector<FootRef> foots;
    test::ActionInput button;
    Foot* foot = nullptr;
    game::player::FootControl* control = nullptr;
};

}  // namespace

TEST_F(FootKick, AKickDamagesAndPushesWhatIsInReachAndNothingBeyond) {
    MakePlayer();
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(foot->Render(), nullptr);
    EXPECT_FALSE(foot->Render()->ActiveSelf()) << "the leg is hidden until a kick";

    game::combat::Entity* enemy = Enemy(1.4f);
    world.Step();
    KickOnce();
    EXPECT_FLOAT_EQ(enemy->health, 2.0f) << "the sneaker deals 1";
    ASSERT_EQ(enemy->damageInfoHistory.size(), 1u);
    EXPECT_FALSE(enemy->damageInfoHistory[0].Owner) << "a kick belongs to nobody";
    EXPECT_FALSE(foot->Render()->ActiveSelf()) << "hidden again at the end of the kick";
    world.Destroy(&enemy->GetObject());

    // A body in reach takes the foot's impulse along the view; the hoof pushes 12 on a mass of 2.
    foots[2]->SetIsOpened(true);
    FootManager::Select(foots[2]);
    engine::physics::Rigidbody* crate = Crate(1.6f);
    crate->mass = 2.0f;
    world.Step();
    KickOnce();
    EXPECT_NEAR(crate->Velocity().z, 6.0f, 0.3f);
    EXPECT_NEAR(crate->Velocity().x, 0.0f, 0.3f);

    // Beyond the reach (the hoof's 2.2): no push.
    world.Destroy(&crate->GetObject());
    engine::physics::Rigidbody* far = Crate(3.1f);  // its face 0.15 beyond reach and radius
    world.Step();
    KickOnce();
    EXPECT_NEAR(glm::length(far->Velocity()), 0.0f, 1e-4f);
}

TEST_F(FootKick, ImpactSoundsOnlyWhenTheSphereTouchesSomething) {
    MakePlayer();
    button.held.insert("Kick");
    world.Step();
    button.held.clear();
    world.Step(7);
    EXPECT_TRUE(foot->audioSource->IsPlaying()) << "the whoosh plays on every kick";
    world.Step(10);  // past the hit moment, kicking at empty air
    EXPECT_EQ(ImpactsPlaying(), 0);
    world.Step(30);

    Crate(1.5f)->isKinematic = true;  // a wall: it takes nothing, yet it sounds
    world.Step();
    button.held.insert("Kick");
    world.Step();
    button.held.clear();
    world.Step(14);
    EXPECT_EQ(ImpactsPlaying(), 1);
}

TEST_F(FootKick, AKickIsRefusedWhileTheKickStatePlaysAndTheNextPressKicksAgain) {
    MakePlayer();
    game::combat::Entity* enemy = Enemy(1.4f);
    world.Step();
    button.held.insert("Kick");  // held through the whole kick: one hit only
    world.Step(5);
    EXPECT_TRUE(foot->Animator->IsAnimating());
    EXPECT_FALSE(foot->CanKick());
    const float into = foot->Animator->Animator->NormalizedTime(0);
    world.Step(5);
    EXPECT_GT(foot->Animator->Animator->NormalizedTime(0), into) << "the kick went on, it did not restart";
    world.Step(16);
    EXPECT_EQ(enemy->damageInfoHistory.size(), 1u);
    button.held.clear();
    world.Step(20);
    EXPECT_FALSE(foot->Animator->IsAnimating());
    KickOnce();
    EXPECT_EQ(enemy->damageInfoHistory.size(), 2u) << "a press after the kick ended kicks again";
}

TEST_F(FootKick, WithoutAPlayerTheLegDancesAndARebindDuringTheDanceKeepsItOnTheRig) {
    engine::Object* leg = host.Assets().LoadTemplate("templates/feet/menu_leg.json")->Instantiate(world);
    leg->GetTransform().SetPosition({1, 0.5f, 2});
    foot = leg->GetComponent<Foot>();
    world.Step();
    ASSERT_NE(foot->Render(), nullptr);
    EXPECT_TRUE(foot->Render()->ActiveSelf()) << "shown for good where there is no player";
    EXPECT_TRUE(foot->Animator->Animator->IsInState(0, "Dance"));

    // At the first bind the rig stood at rest: the model is drawn where it was authored.
    auto* skin = foot->Render()->GetComponentInChildren<engine::render::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetObject().Layer(), 0) << "LayerKey Default";
    EXPECT_FALSE(skin->castShadows);
    EXPECT_EQ(skin->RootBone(), skin->Bone(0));

    world.Step(23);  // mid-dance
    const std::vector<glm::vec3> dancing = Skinned(*skin);
    ASSERT_FALSE(dancing.empty());

    // Choosing a foot again while it dances: the new model takes the same bind, so it sits on the
    // bent rig exactly like the one before (the same foot's mesh, so the same vertices).
    const engine::Ref<engine::Object> before = foot->Render();
    FootManager::Select(foots[0]);
    ASSERT_NE(foot->Render(), before.Get());
    auto* rebound = foot->Render()->GetComponentInChildren<engine::render::SkinnedMeshRenderer>();
    EXPECT_TRUE(foot->Render()->ActiveSelf());
    EXPECT_LT(Farthest(Skinned(*rebound), dancing), 1e-4f);

    // And the rest pose gives the authored mesh in the leg's space.
    std::vector<glm::vec3> authored;
    for (const auto& v : rebound->sharedMesh->Vertices())
        authored.push_back(glm::vec3(leg->GetTransform().LocalToWorld() * glm::vec4(v.position, 1.0f)));
    EXPECT_GT(Farthest(Skinned(*rebound), authored), 0.05f) << "the dance bends the leg";
    world.Step();
    EXPECT_FALSE(before) << "the old model is gone";
}

TEST_F(FootKick, EveryShippedFootLoadsWithItsOwnLegOnTheOneRig) {
    std::vector<FootRef> all;
    std::vector<std::size_t> vertexCounts;
    for (const char* id : {"sneaker", "boot", "flipflop", "sock", "cleat", "steeltoe", "skiboot", "skate", "rocket", "golden",
                           "hoof", "robot"}) {
        SCOPED_TRACE(id);
        FootRef f = host.Assets().Load<game::feet::FootData>(std::string("feet/") + id + ".json");
        ASSERT_TRUE(f->Template);
        engine::Object* model = f->Template->Instantiate(world);
        auto* skin = model->GetComponentInChildren<engine::render::SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(skin->sharedMesh->IsSkinned());
        EXPECT_EQ(skin->sharedMesh->BindPoses().size(), 3u);
        EXPECT_EQ(f->ID, id);
        EXPECT_EQ(f->IsStartOpened, f->ID == "sneaker");
        vertexCounts.push_back(skin->sharedMesh->Vertices().size());
        all.push_back(f);
    }
    std::sort(vertexCounts.begin(), vertexCounts.end());
    EXPECT_EQ(std::unique(vertexCounts.begin(), vertexCounts.end()), vertexCounts.end()) << "twelve different models";
}

TEST_F(FootKick, SteadyKickingAllocatesNothing) {
    MakePlayer();
    Crate(1.5f)->isKinematic = true;  // a wall in reach: every kick hits, pushes nothing and sounds
    game::combat::Entity* enemy = Enemy(1.1f);
    enemy->health = enemy->maxHeath = 1e6f;
    button.held.insert("Kick");
    {
        const engine::AllocationScope warmUp;
        world.Step(120);  // voices, contact and routine buffers reach their sizes
    }
    const std::uint64_t hitsBefore = enemy->damageInfoHistory.Total();
    // The main thread only: the sound library may make clips on its worker meanwhile.
    const std::uint64_t start = engine::AllocationCounter::ThisThread();
    world.Step(120);
    const std::uint64_t allocations = engine::AllocationCounter::ThisThread() - start;
    ASSERT_TRUE(engine::AllocationCounter::Installed());
    EXPECT_GE(enemy->damageInfoHistory.Total(), hitsBefore + 3) << "it kept kicking";
    EXPECT_EQ(allocations, 0u);
}
