#include "engine/store/DataFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

// SDL_GetPrefPath needs no SDL_Init; it creates the folder itself.
std::optional<fs::path> PreferencePath() {
    char* raw = SDL_GetPrefPath("Footfall", "Footfall");
    if (!raw) return std::nullopt;
    fs::path path(raw);
    SDL_free(raw);
    return path;
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<std::string>& cliDir) {
    auto& log = engine::Log();
    fs::path folder;
    const char* source;
    const char* env = std::getenv(std::string(kEnvironmentVariable).c_str());
    if (cliDir && !cliDir->empty()) {
        folder = *cliDir;
        source = "--data-dir";
    } else if (env && *env) {
        folder = env;
        source = "FOOTFALL_DATA_DIR";
    } else if (auto pref = PreferencePath()) {
        folder = std::move(*pref);
        source = "the user's preference folder";
    } else {
        folder = "footfall-data";
        source = "the working directory";
        log.warn("Data folder: no per-user folder available ({}); using {}", SDL_GetError(),
                 fs::absolute(folder).string());
    }

    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (!error) folder = absolute;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();  // drop a trailing slash

    fs::create_directories(folder, error);
    if (error)
        log.error("Data folder: could not create {} (from {}): {}", folder.string(), source, error.message());
    else
        log.info("Data folder: {} (from {})", folder.string(), source);
    return folder;
}

}  // namespace engine::store
