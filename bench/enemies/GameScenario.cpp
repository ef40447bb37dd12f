/*
 * Builds a playable level from the benchmark's boxes, fills it with one player and a set of
 * chasing enemies, and times the physics step of each frame. The constructor sets up the world,
 * host, level, navigation, characters and bullet pool in that order, then runs one frame and turns
 * the enemies aggressive. After that, each Step() tops up the bullets in flight and advances the
 * world by kStep, while two markers inside the world write the time that LastStepMicros() returns.
 */
#include "bench/enemies/GameScenario.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "game/GameHost.h"
#include "game/ai/EntityBrain.h"
#include "game/combat/Entity.h"
#include "game/core/PoolStorage.h"
#include "game/player/Bullet.h"
#include "game/player/Player.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench_enemies {

using Clock = std::chrono::steady_clock;
using bench_physics::BenchLevel;
using bench_physics::kStep;

namespace {

constexpr int kLevelLayer = 12;
const char* const kKinds[] = {"grunt", "gunner", "brute", "sprinter"};

// The environment variable wins over the directory compiled in; only an unset one falls back to
// it.
std::filesystem::path Content() {
    const char* root = std::getenv("FOOTFALL_CONTENT_DIR");
    return root ? std::filesystem::path(root) : std::filesystem::path(FOOTFALL_BENCH_CONTENT_DIR);
}

}  // namespace

struct GameScenario::State {
    // Marks the start of the physics step: the first physics-step hook of the world.
    struct StepStart final : engine::Component {
        State* s = nullptr;
        void OnPhysicsStep() override { s->stepStart = Clock::now(); }
    };
    // Marks its end: the last system to simulate, after the physics world's contacts.
    struct StepEnd final : engine::WorldSystem {
        State* s = nullptr;
        void SimulateStep(float) override {
            s->stepMicros = std::chrono::duration<double, std::micro>(Clock::now() - s->stepStart).count();
        }
    };

    State(const BenchLevel& l, bench_physics::ScenarioSize size, unsigned seed) : level(l), choices(seed), bullets(size.bullets) {}

    const BenchLevel& level;
    bench_physics::Choices choices;
    int bullets;
    engine::store::MemoryStore store;
    // Declared after the store it refers to and before the world, so the scope is in force for the
    // world's whole life, destruction included.
    engine::store::Store::Scope storeScope{store};
    engine::World world;
    std::unique_ptr<game::GameHost> host;
    StepEnd end;
    Clock::time_point stepStart{};
    double stepMicros = 0;
    game::player::Player* player = nullptr;
    std::vector<game::ai::EntityBrain*> enemies;
    game::core::Pool<game::player::Bullet>* pool = nullptr;
};

GameScenario::GameScenario(const BenchLevel& level, bench_physics::ScenarioSize size, unsigned seed)
    : _s(std::make_unique<State>(level, size, seed)) {
    State& s = *_s;
    s.world.MakeCurrent();
    // Added before the host, level and characters, because hooks that ran ahead of this one would
    // be left out of the measured time.
    s.world.CreateObject("StepStart")->AddComponent<State::StepStart>()->s = &s;
    s.host = std::make_unique<game::GameHost>(s.world, game::GameHostSettings{Content()});
    s.end.s = &s;
    s.world.AddSystem(&s.end);

    engine::Object* root = s.world.CreateObject("Level");
    for (const bench_physics::LevelBox& b : level.boxes) {
        engine::Object* o = s.world.CreateObject("Box", &root->GetTransform());
        o->SetLayer(kLevelLayer);
        o->GetTransform().SetPosition(b.centre);
        o->AddComponent<engine::physics::BoxCollider>()->size = b.size;
    }
    const engine::nav::NavStatus built = s.host->Navigation().Build();
    if (!built.ok) throw std::runtime_error(built.message);

    engine::data::Assets& assets = s.host->Assets();
    engine::Object* player = assets.LoadTemplate("templates/player.json")->Instantiate(s.world, level.lookTarget, engine::math::Identity());
    s.player = player->GetComponent<game::player::Player>();
    s.player->health = s.player->maxHeath = 1e9f;  // the chase never ends in a dance
    for (int i = 0; i < size.enemies; ++i) {
        // The kinds take turns: 10 enemies give 3 grunts, 3 gunners, 2 brutes and 2 sprinters.
        auto t = assets.LoadTemplate(std::string("templates/enemies/") + kKinds[i % 4] + ".json");
        // Drawn in its own statement because argument evaluation order is unspecified; yaw before
        // spawn point keeps the random stream the same for a given seed.
        const float yaw = static_cast<float>(s.choices.Index(360));
        engine::Object* o = t->Instantiate(s.world, s.choices.SpawnPoint(level), engine::math::Euler(0, yaw, 0));
        s.enemies.push_back(o->GetComponent<game::ai::EntityBrain>());
    }
    s.pool = game::core::PoolStorage::CreatePool<game::player::Bullet>(size.bullets + 100, assets.LoadTemplate("templates/bullet.json"),
                                                                    false);
    s.world.Frame(kStep);
    for (game::ai::EntityBrain* e : s.enemies) e->ToAggressive();
}

GameScenario::~GameScenario() {
    // The world holds a bare pointer to this member, which is destroyed before the world is, so it
    // has to be taken out first.
    _s->world.RemoveSystem(&_s->end);
    _s->host.reset();
}

int GameScenario::BulletsInFlight() const {
    int n = 0;
    // Empty slots and bullets back in the pool add 0.
    for (const auto& b : _s->pool->GetElements()) n += b && !b->IsInPool;
    return n;
}

int GameScenario::Chasing() const {
    int n = 0;
    for (game::ai::EntityBrain* e : _s->enemies) {
        const game::combat::Entity* self = e->entity.Get();
        // An enemy without an entity, with no health left or in another state adds 0.
        n += self && self->Health() > 0.0f && e->CurrentState() == e->aggressiveState.Get();
    }
    return n;
}

void GameScenario::Step() {
    State& s = *_s;
    // The shortfall is counted once: with 50 wanted and 43 in flight, 7 are tried, and a surplus
    // fires none. Firing needs at least one enemy to pick from.
    for (int missing = s.bullets - BulletsInFlight(); missing > 0; --missing) {
        game::ai::EntityBrain* gun = s.enemies[static_cast<std::size_t>(s.choices.Index(static_cast<int>(s.enemies.size())))];
        const glm::vec3 dir = s.choices.HorizontalDirection();
        // When the pool gives nothing, the try is spent and the gap is counted again next step.
        // For an enemy at (2, 0, 3) and direction (1, 0, 0), the bullet starts at (2.6, 1.6, 3).
        if (game::player::Bullet* b = s.pool->Get(nullptr))
            b->Init({}, gun->Position() + glm::vec3(0, 1.6f, 0) + dir * 0.6f, engine::math::LookRotation(dir), dir);
    }
    s.world.Frame(kStep);
}

double GameScenario::LastStepMicros() const { return _s->stepMicros; }

}  // namespace bench_enemies
