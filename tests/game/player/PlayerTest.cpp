/*
 * Exercises the player in a small stepped physics world: how it is placed in a scene, how it
 * triggers the finish, and how it takes damage. The fixture initialises one level, registers the
 * game types and subscribes a counter to the finish event before each test body runs. Placement
 * and finish results are read back through static GameManager state, which is shared by every
 * world a test creates. The first test loads its template from an in-memory file, while the last
 * one loads the shipped template from the content folder.
 */
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/FinishReceiver.h"
#include "game/player/Player.h"
#include "game/player/PlayerInstaller.h"
#include "game/player/StartPoint.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace game::player;
using game::flow::GameManager;
using game::flow::LevelManager;

namespace {

// Counts finish events. The event is bound to the address of one instance, so the count is read
// from that same object.
struct Finishes {
    int n = 0;
    void On() { ++n; }
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        levels = std::vector<game::flow::LevelInfo>(1);
        levels[0].Number = 1;
        levels[0].GameTime = 30;
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
        game::RegisterGameTypes(types);
        // A minimal template held in memory, so the placement test depends on no content on disk.
        // Its "$type" names a game type, which is why the registration comes first.
        files->Set("templates/player.json",
                   R"({"name": "Player", "components": [{"$type": "Player", "health": 3, "maxHeath": 3}]})");
        GameManager::OnFinish().Add<&Finishes::On>(&finishes);
    }
    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    std::vector<game::flow::LevelInfo> levels;
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    Finishes finishes;
    // One step is 0.02 s, so 50 steps make a second. The step counts in the tests rely on this.
    test::TestWorld w{0.02f};
    engine::physics::PhysicsWorld physics{w};
};

}  // namespace

TEST_F(PlayerTest, InstallerPlacesTheTemplateAtTheStartPointOrKeepsTheScenesPlayer) {
    engine::data::Assets assets(files, types);
    engine::Object* start = w.CreateObject("Start");
    start->GetTransform().SetPosition({4, 0, -2});
    start->AddComponent<StartPoint>();
    auto* installer = w.CreateObject("Installers")->AddComponent<PlayerInstaller>();
    installer->PlayerTemplate = assets.LoadTemplate("templates/player.json");
    installer->Install();
    ASSERT_TRUE(GameManager::Player);
    EXPECT_EQ(GameManager::Player->GetTransform().Position(), glm::vec3(4, 0, -2));
    EXPECT_EQ(GameManager::Player->GetObject().Name(), "Player(Clone)");

    // A scene that already holds a player keeps it.
    test::TestWorld other;
    // The second world holds its own objects, so the clone in the first world does not enter the
    // count below. GameManager::Player is shared and has to move from that clone to this one.
    auto* existing = other.CreateObject("Hero")->AddComponent<Player>();
    auto* again = other.CreateObject("Installers")->AddComponent<PlayerInstaller>();
    // The installer gets a usable template here too, so a single player at the end shows that it
    // chose to keep the existing one.
    again->PlayerTemplate = installer->PlayerTemplate;
    again->Install();
    EXPECT_EQ(GameManager::Player.Get(), existing);
    std::vector<Player*> all;
    other.FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(PlayerTest, EnteringTheFinishVolumeFinishesOncePerEntry) {
    engine::Object* finish = w.CreateObject("Finish");
    finish->SetTag("Finish");
    finish->GetTransform().SetPosition({0, 1, 5});
    auto* box = finish->AddComponent<engine::physics::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    engine::Object* decoy = w.CreateObject("Decoy");
    decoy->GetTransform().SetPosition({0, 1, -5});
    decoy->AddComponent<engine::physics::BoxCollider>()->isTrigger = true;

    engine::Object* body = w.CreateObject("Player");
    auto* character = body->AddComponent<engine::physics::CharacterBody>();
    // There is no floor in this test. With gravity on, the body would sink between the moves.
    character->useGravity = false;
    auto* player = body->AddComponent<Player>();
    player->health = 3;
    player->TriggerReceivers.emplace_back(body->AddComponent<FinishReceiver>());
    w.Step(2);

    // The path visits the decoy, the finish, the gap between them and the finish again. The finish
    // box spans z from 4 to 6, so z = 0 is outside it and the second visit is a new entry. Staying
    // inside for three steps must not add to the count, which goes 0, 1, 1, 2.
    for (const glm::vec3& at : {glm::vec3(0, 0, -5), glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 0, 5)}) {
        body->GetTransform().SetPosition(at);
        w.Step(3);
    }
    EXPECT_EQ(finishes.n, 2);  // the decoy has no "Finish" tag
    EXPECT_EQ(GameManager::GetFinishData().stars, 3);
}

// The shipped player: a 1 s damage invulnerability, and no death by a body that touches it.
TEST_F(PlayerTest, TheShippedPlayerShrugsOffACrateAndIsInvulnerableForASecondAfterAHit) {
    // The fixture's registry knows only the game types, while this one also takes the engine types
    // for the shipped content.
    engine::data::TypeRegistry all;
    engine::RegisterEngineTypes(all);
    game::RegisterGameTypes(all);
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    auto content = engine::data::Assets::OpenFolder(std::filesystem::path(root ? root : ".") / "content", all);
    engine::Object* floor = w.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    // The box is 1 thick and centred at y = -0.5, so its top lies at y = 0.
    floor->AddComponent<engine::physics::BoxCollider>()->size = {20, 1, 20};
    engine::Object* body = content->LoadTemplate("templates/player.json")->Instantiate(w);
    auto* player = body->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    w.Step(10);

    // A 4 kg crate at 2 m/s runs into the standing player.
    engine::Object* crate = w.CreateObject("Crate");
    crate->GetTransform().SetPosition({-2, 0.9f, 0});
    crate->AddComponent<engine::physics::BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    auto* crateBody = crate->AddComponent<engine::physics::Rigidbody>();
    crateBody->mass = 4;
    // Without gravity the crate keeps its height, its underside 0.6 above the floor, and meets the
    // player instead of dropping.
    crateBody->useGravity = false;
    crateBody->SetVelocity({2, 0, 0});
    w.Step(60);
    // Unhindered, 60 steps at 2 m/s would carry the crate 2.4 m, from x = -2 to 0.4. This check
    // keeps the health check below from passing merely because nothing touched the player.
    ASSERT_GT(crate->GetTransform().Position().x, -1.0f) << "the crate never reached the player";
    EXPECT_FLOAT_EQ(player->Health(), 3);

    game::combat::DamageInfo hit;
    hit.Damage = 1;
    float released = 0;
    // Health starts at 3 and the first hit takes it to 2. The third hit comes 1.3 s after that one
    // but only 0.8 s after the refused second, so it costs nothing either. The last waits 1.2 s
    // and brings health to 1.
    const struct {
        float after;  // seconds since the previous hit
        float health;
    } hits[] = {{0, 2}, {0.5f, 2}, {0.8f, 2}, {1.2f, 1}};  // the cancelled hit restarts the second
    for (const auto& h : hits) {
        // Adding 0.5 rounds to the nearest step, since a quotient just under a whole number would
        // otherwise lose one. The waits become 0, 25, 40 and 60 steps.
        w.Step(static_cast<int>(h.after / 0.02f + 0.5f));
        // The call returns true even for a hit that invulnerability absorbs, so only the health
        // tells the two cases apart.
        EXPECT_TRUE(player->TryDamage(hit, released));
        EXPECT_FLOAT_EQ(player->Health(), h.health) << "a hit " << h.after << " s after the last";
    }
}
