#pragma once
// The desktop services' settings, from content/settings/services.json:
//   "remote_config_url"                 address of the configuration document; "" for none
//   "remote_config_timeout_seconds"     limit of one fetch (default 3)
//   "connection_check_timeout_seconds"  limit of the connection check (default 1)
//   "ads_load_seconds"                  simulated loading of a rewarded video (default 1)
//   "ads_show_seconds"                  simulated length of an advertisement (default 2)
//   "ads_close_seconds"                 until an advertisement's close button appears (default 1)
// Every member is optional; an unknown member, a wrong type or a bad value is refused with the
// file, the member's JSON pointer and its line, as every content file is. A non-empty FOOTFALL_REMOTE_CONFIG_URL replaces the address.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::services {

struct ServiceSettings {
    static constexpr std::string_view kUrlEnvironmentVariable = "FOOTFALL_REMOTE_CONFIG_URL";

    std::string remoteConfigUrl;
    std::chrono::milliseconds remoteConfigTimeout{3000};
    std::chrono::milliseconds connectionCheckTimeout{1000};
    std::chrono::milliseconds adLoadDelay{1000};
    std::chrono::milliseconds adShowDuration{2000};
    std::chrono::milliseconds adCloseDelay{1000};

    static std::filesystem::path FileIn(const std::filesystem::path& contentFolder) {
        return contentFolder / "settings" / "services.json";
    }
    // Throws data::ContentError ("<file>: /remote_config_url: ... (line 2, column 24)") on a bad
    // file, std::runtime_error on a missing one or when the environment variable's address is bad.
    static ServiceSettings Load(const std::filesystem::path& file);
    // Text of the settings file already read; `where` names it in errors.
    static ServiceSettings Parse(std::string_view text, const std::string& where);
};

}  // namespace engine::services
