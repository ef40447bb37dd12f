#pragma once
// Where the game keeps its per-user files (the store, analytics events, cached remote values).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::store {

class DataFolder {
public:
    static constexpr std::string_view kEnvironmentVariable = "FOOTFALL_DATA_DIR";
    static constexpr std::string_view kStoreFileName = "footfall.db";
    static constexpr std::string_view kGameFolderName = "Footfall";

    // The folder, first match wins: `cliDir` (the --data-dir option's value), then the
    // FOOTFALL_DATA_DIR environment variable, then the platform's per-user data folder for the
    // game ($XDG_DATA_HOME/Footfall or ~/.local/share/Footfall on Linux). Empty values count as
    // not given; relative paths are made absolute. The folder is created when missing. A folder
    // the player named that cannot be used (a file, not creatable, not writable) throws
    // std::runtime_error saying why; for the default one the failure is logged and the path still
    // returned, so the store then reports its own fallback. Called once at start-up.
    static std::filesystem::path Resolve(const std::optional<std::string>& cliDir);

    static std::filesystem::path StoreFile(const std::filesystem::path& folder) { return folder / kStoreFileName; }
};

}  // namespace engine::store
