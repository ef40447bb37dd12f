#include "engine/store/DataFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

// The platform's per-user data folder for the game. On Linux that is $XDG_DATA_HOME/Footfall,
// where an unset, empty or relative XDG_DATA_HOME means ~/.local/share (SDL would take an empty
// one as the filesystem root); elsewhere SDL's preference path, without an organisation folder.
std::optional<fs::path> PreferencePath() {
#ifdef __linux__
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / DataFolder::kGameFolderName;
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / DataFolder::kGameFolderName;
    return std::nullopt;
#else
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder itself.
    char* raw = SDL_GetPrefPath("", std::string(DataFolder::kGameFolderName).c_str());
    if (!raw) return std::nullopt;
    fs::path path(raw);
    SDL_free(raw);
    return path;
#endif
}

// Why `folder` cannot hold the game's files, or "" when it can (created when missing).
std::string Unusable(const fs::path& folder) {
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) return "is not a folder";
    fs::create_directories(folder, error);
    if (error) return "cannot be created: " + error.message();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot be written";
    return {};
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<std::string>& cliDir) {
    auto& log = engine::Log();
    fs::path folder;
    const char* source;
    bool chosen = true;  // named by the player: a folder that does not work is an error
    const char* env = std::getenv(std::string(kEnvironmentVariable).c_str());
    if (cliDir && !cliDir->empty()) {
        folder = *cliDir;
        source = "--data-dir";
    } else if (env && *env) {
        folder = env;
        source = "FOOTFALL_DATA_DIR";
    } else if (auto pref = PreferencePath()) {
        folder = std::move(*pref);
        source = "the per-user data folder";
        chosen = false;
    } else {
        folder = "footfall-data";
        source = "the working directory";
        chosen = false;
        log.warn("Data folder: no per-user folder available; using {}", fs::absolute(folder).string());
    }

    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (!error) folder = absolute;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();  // drop a trailing slash

    if (const std::string why = Unusable(folder); !why.empty()) {
        if (chosen) throw std::runtime_error(folder.string() + " (from " + source + ") " + why);
        log.error("Data folder: {} (from {}) {}", folder.string(), source, why);
    } else {
        log.info("Data folder: {} (from {})", folder.string(), source);
    }
    return folder;
}

}  // namespace engine::store
