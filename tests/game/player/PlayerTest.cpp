#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/FinishReceiver.h"
#include "game/player/Player.h"
#include "game/player/PlayerInstaller.h"
#include "game/player/StartPoint.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game::player;
using game::flow::GameManager;
using game::flow::LevelManager;

namespace {

struct Finishes {
    int n = 0;
    void On() { ++n; }
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::ResetForTests();
        LevelManager::ResetForTests();
        game::flow::LevelInfo level;
        level.Number = 1;
        level.GameTime = 30;
        levels = {level};
        LevelManager::Init(levels);
        LevelManager::SetCurrentLevel(levels[0]);
        game::RegisterGameTypes(types);
        files->Set("templates/player.json",
                   R"({"name": "Player", "components": [{"$type": "Player", "health": 3, "maxHeath": 3}]})");
        GameManager::OnFinish().Add<&Finishes::On>(&finishes);
    }
    void TearDown() override {
        GameManager::ResetForTests();
        LevelManager::ResetForTests();
    }
    engine::store::MemoryStore store;
    engine::store::Store::Scope scope{store};
    std::vector<game::flow::LevelInfo> levels;
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    Finishes finishes;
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
    auto* existing = other.CreateObject("Hero")->AddComponent<Player>();
    auto* again = other.CreateObject("Installers")->AddComponent<PlayerInstaller>();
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
    character->useGravity = false;
    auto* player = body->AddComponent<Player>();
    player->health = 3;
    player->TriggerReceivers.emplace_back(body->AddComponent<FinishReceiver>());
    w.Step(2);

    for (const glm::vec3& at : {glm::vec3(0, 0, -5), glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 0, 5)}) {
        body->GetTransform().SetPosition(at);
        w.Step(3);
    }
    EXPECT_EQ(finishes.n, 2);  // the decoy has no "Finish" tag
    EXPECT_EQ(GameManager::GetFinishData().stars, 3);
}
