#pragma once
// Everything a world needs to run the game, in one place for the executable, the bot and the
// whole-game tests: the content types, the content folder (templates, records, scenes, the
// build list), the shared sound library, and the physics, UI and audio systems.
//
// Order of making: services (they outlive their subscribers), then the World, then the GameHost,
// then the renderer (the UI draws as the renderer's overlay). Destroy in reverse.
#include "engine/audio/AudioSystem.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/data/Assets.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"

#include <filesystem>
#include <memory>

namespace engine {
class World;
}
namespace engine::input {
class PointerSource;
}

namespace game {

struct GameHostSettings {
    std::filesystem::path content;  // the content folder, holding build.json
    bool soundDevice = false;       // false: sounds are only recorded (headless)
    const engine::input::PointerSource* pointers = nullptr;
};

class GameHost {
public:
    // Throws std::runtime_error naming the file and place when the content cannot be used.
    GameHost(engine::World& world, const GameHostSettings& settings);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::data::Assets& Assets() { return *_assets; }
    engine::ui::UiSystem& Ui() { return _ui; }
    engine::physics::PhysicsWorld& Physics() { return *_physics; }
    engine::audio::AudioSystem& Audio() { return *_audio; }
    engine::nav::NavMesh& Navigation() { return *_nav; }

private:
    engine::World& _world;
    std::shared_ptr<engine::data::Assets> _assets;
    std::unique_ptr<engine::physics::PhysicsWorld> _physics;
    std::unique_ptr<engine::nav::NavMesh> _nav;
    std::unique_ptr<engine::anim::AnimationSystem> _animation;
    engine::ui::UiSystem _ui;
    std::unique_ptr<engine::audio::AudioSystem> _audio;
};

}  // namespace game
