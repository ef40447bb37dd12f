#include "app/footfall/Application.h"

#include "app/footfall/BuiltinScenes.h"
#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifndef FOOTFALL_DEFAULT_CONTENT_DIR
#define FOOTFALL_DEFAULT_CONTENT_DIR "content"
#endif

namespace footfall {
namespace fs = std::filesystem;
namespace {

constexpr int kHeadlessDefaultFrames = 120;

fs::path ContentFolder(const Options& o) {
    if (!o.contentDir.empty()) return o.contentDir;
    if (const char* env = std::getenv("FOOTFALL_CONTENT_DIR")) return env;
    return FOOTFALL_DEFAULT_CONTENT_DIR;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "footfall: %s\n", message.c_str());
    return 2;
}

}  // namespace

int RunGame(const Options& options) {
    const fs::path content = ContentFolder(options);
    if (!fs::is_regular_file(content / "build.json"))
        return Fail("content folder '" + content.string() + "' has no build.json");

    fs::path dataFolder;
    try {
        dataFolder = engine::store::DataFolder::Resolve(options.dataDir);
    } catch (const std::exception& e) {
        return Fail(std::string("data folder: ") + e.what());
    }
    engine::store::SqliteStore store(engine::store::DataFolder::StoreFile(dataFolder));
    engine::store::Store::Scope storeScope(store);

    if (options.seed) engine::Random::Global().Seed(*options.seed);
    const char* cultureEnv = std::getenv("FOOTFALL_CULTURE");
    if (const auto culture = options.culture ? options.culture : (cultureEnv ? std::optional<std::string>(cultureEnv) : std::nullopt)) {
        try {
            engine::Culture::SetCurrent(*culture);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
    }

    engine::World world;
    try {
        world.Scenes().LoadBuildList(content / "build.json");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (world.Scenes().BuildList().empty()) return Fail((content / "build.json").string() + ": /scenes: no scenes listed");
    RegisterBuiltinScenes(world, content);

    const std::string start = options.scene.value_or(world.Scenes().BuildList().front());
    if (!world.Scenes().LoadScene(start)) return Fail("scene '" + start + "' is not in the build list");

    const bool headless = true;  // the window backend joins with the renderer
    if (!options.headless) engine::Log().info("No window backend in this build; running headless");
    const int frames = options.frames > 0 ? options.frames : kHeadlessDefaultFrames;

    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        const int fps = engine::Time::TargetFrameRate();
        world.Frame(headless && fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f);
        if (world.Scenes().FailedLoads() > 0) return Fail("a scene failed to load (see the log above)");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    engine::Log().info("Ran {} frames in {:.3f} s; scene '{}', {} objects; data in {}", frames, seconds,
                       world.ActiveScene().Name(), world.ObjectCount(), dataFolder.string());
    return 0;
}

}  // namespace footfall
