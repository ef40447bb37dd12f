#pragma once
// One process of the whole game over a data folder, headless: the store, the analytics file,
// scripted ads and vibrator, the string tables, a scripted mouse, and a test world with the game
// host on the shipped content.
#include "engine/input/PointerSource.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "engine/services/testing/RecordingVibrator.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/GameHost.h"
#include "game/ai/EntityBrain.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "tests/support/GameRandom.h"
#include "tests/support/ObjectPath.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace test {

// The mouse as the UI sees it: one pointer, pressed and released in whole frames.
struct ScriptedPointer final : engine::input::PointerSource {
    std::vector<engine::input::PointerState> now;
    std::span<const engine::input::PointerState> Pointers() const override { return now; }
};

class GameProcess {
public:
    explicit GameProcess(const std::filesystem::path& data)
        : store(data / "footfall.db"), storeScope(store), analytics(engine::services::DesktopAnalytics::InFolder(data)),
          ads(queue), services(nullptr, &analytics, &ads, &vibrator), strings(ContentDir() / "strings"), stringsScope(&strings) {
        SeedGameRandom();
        world = std::make_unique<TestWorld>(1.0f / 60.0f);
        world->AddSystem(&pump);
        host = std::make_unique<game::GameHost>(*world, game::GameHostSettings{ContentDir(), false, &pointer});
    }
    ~GameProcess() {
        host.reset();
        world.reset();
        SeedGameRandom();
    }
    // A click in the middle of the object at `path`: pressed one frame, released the next.
    bool Click(const std::string& path) {
        engine::Object* o = At(*world, path);
        auto* rect = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect || !o->ActiveInHierarchy()) return false;
        const glm::vec2 at = rect->ScreenRect().Center();
        pointer.now = {{1, at, true, true}};
        world->Step();
        pointer.now = {{1, at, false, false}};
        world->Step();
        pointer.now.clear();
        return true;
    }
    // Steps until pred holds; false after maxFrames.
    template <class P>
    bool StepUntil(P pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            world->Step();
        }
        return pred();
    }
    // Start-up scene, menu, then level `number` (1-based) loaded; true when the player stands in
    // it, still frozen before the run.
    bool EnterLevel(int number) {
        if (!world->Scenes().LoadScene(0)) return false;
        if (!StepUntil([&] { return world->ActiveScene().Name() == "0_Menu"; }, 120)) return false;
        game::flow::LevelManager::LoadLevel(game::flow::LevelManager::Levels().at(static_cast<std::size_t>(number - 1)));
        if (!StepUntil([&] { return world->ActiveScene().Name() == "1_Game"; }, 5)) return false;
        world->Step();
        return static_cast<bool>(game::flow::GameManager::Player);
    }

    // Takes the level's enemies out at once, for tests about something else.
    void RemoveEnemies() {
        std::vector<game::ai::EntityBrain*> enemies;
        world->FindObjectsOfType(enemies);
        for (game::ai::EntityBrain* e : enemies) world->DestroyImmediate(&e->GetObject());
    }

    engine::store::SqliteStore store;
    engine::store::Store::Scope storeScope;
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::DesktopAnalytics analytics;
    engine::services::testing::ScriptedAds ads;
    engine::services::testing::RecordingVibrator vibrator;
    engine::services::Services::Scope services;
    engine::services::StringTables strings;
    engine::services::Services::LocalizationScope stringsScope;
    ScriptedPointer pointer;
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<game::GameHost> host;
};

}  // namespace test
