#include "app/footfall/BuiltinScenes.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace footfall {
namespace {

// Says the start-up scene is alive; stands in until the start-up content exists.
class StartupBanner final : public engine::Component {
public:
    void OnStart() override { engine::Log().info("Start-up scene '{}' running", GetObject().GetScene()->Name()); }
};

}  // namespace

void RegisterBuiltinScenes(engine::World& world, const std::filesystem::path& contentDir) {
    auto& scenes = world.Scenes();
    // front() on an empty list is undefined, so this return has to come first.
    if (scenes.BuildList().empty()) return;
    const std::string startup = scenes.BuildList().front();
    // A scene file on disk wins, and then nothing is registered.
    if (std::filesystem::exists(contentDir / "scenes" / (startup + ".json"))) return;
    scenes.Register(startup, [](engine::World& w) {
        engine::Object* o = w.CreateObject("Startup");
        o->AddComponent<StartupBanner>();
    });
}

}  // namespace footfall
