#include "game/GameHost.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/World.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"

#include <stdexcept>

namespace game {
namespace {

// Types are registered once per process, whatever the number of worlds.
void RegisterTypesOnce() {
    static const bool done = [] {
        engine::RegisterEngineTypes(engine::data::TypeRegistry::Default());
        RegisterGameTypes(engine::data::TypeRegistry::Default());
        return true;
    }();
    (void)done;
}

}  // namespace

GameHost::GameHost(engine::World& world, const GameHostSettings& settings) : _world(world), _ui(world) {
    RegisterTypesOnce();
    const auto physicsFile = settings.content / "settings" / "physics.json";
    if (std::filesystem::is_regular_file(physicsFile)) {
        engine::physics::Physics::ApplySettings(engine::physics::PhysicsSettings::Load(physicsFile));
        _physics = std::make_unique<engine::physics::PhysicsWorld>(world);
        _nav = std::make_unique<engine::nav::NavMesh>(world, engine::nav::NavMeshSettings::Load(physicsFile));
    } else {
        _physics = std::make_unique<engine::physics::PhysicsWorld>(world);
        _nav = std::make_unique<engine::nav::NavMesh>(world);
    }
    _nav->SetBakedFolder(settings.content);  // levels' meshes are baked beside their templates
    _animation = std::make_unique<engine::anim::AnimationSystem>(world);
    world.AddSystem(&_ui);  // after input: its pointers are the ones of this frame
    _audio = std::make_unique<engine::audio::AudioSystem>(
        world, engine::audio::OpenAudioBackend(settings.soundDevice ? engine::audio::BackendChoice::Device
                                                                     : engine::audio::BackendChoice::Null));
    if (settings.pointers) _ui.SetPointerSource(settings.pointers);
    if (engine::audio::AudioLibrary::Shared().Size() == 0 && std::filesystem::is_directory(settings.content / "audio")) {
        engine::audio::AudioLibrary::Shared().LoadFolder(settings.content / "audio");
        // Headless needs no samples before a sound plays; with a device they are made off the
        // main thread so that neither start-up nor the first sounds wait for them.
        if (settings.soundDevice) engine::audio::AudioLibrary::Shared().PrepareInBackground();
    }
    _assets = engine::data::Assets::OpenFolder(settings.content);
    world.Scenes().LoadBuildList(settings.content / "build.json");
    engine::data::InstallContentScenes(world.Scenes(), _assets);
}

GameHost::~GameHost() { _world.RemoveSystem(&_ui); }

}  // namespace game
