/*
 * Reads the service settings from a JSON file and refuses anything it does not expect, so a
 * mistake stops the load instead of being ignored. Load reads the file and hands its text to
 * Parse, which checks each member and then lets an environment variable replace the configuration
 * address. Failures are thrown as std::runtime_error, with the source named first in the message.
 */
#include "engine/services/ServiceSettings.h"

#include "engine/core/Log.h"
#include "engine/services/ConfigUrl.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine::services {
namespace {

// Does not return, so the code after a failed check can rely on what was checked. A message reads
// like "settings.json: /ads_show_seconds: expected a number of seconds".
[[noreturn]] void Refuse(const std::string& where, const std::string& path, const std::string& why) {
    throw std::runtime_error(where + ": " + path + ": " + why);
}

std::chrono::milliseconds Seconds(const nlohmann::json& value, const std::string& where, const std::string& path) {
    if (!value.is_number()) Refuse(where, path, "expected a number of seconds");
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds) || seconds <= 0.0 || seconds > 600.0)
        Refuse(where, path, "expected more than 0 and at most 600 seconds");
    // Rounds instead of truncating: 1.005 * 1000 comes out just under 1005 in binary floating
    // point, and truncation would lose a millisecond.
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000.0)));
}

void CheckUrl(const std::string& url, const std::string& where, const std::string& path) {
    // An empty address is accepted without parsing, so the setting can be present but blank.
    if (url.empty()) return;
    std::string error;
    if (!ConfigUrl::Parse(url, error)) Refuse(where, path, error);
}

}  // namespace

ServiceSettings ServiceSettings::Parse(std::string_view text, const std::string& where) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    if (!root.is_object()) Refuse(where, "/", "expected an object");

    // A key missing from the file leaves its field as ServiceSettings initialises it.
    ServiceSettings s;
    for (const auto& [key, value] : root.items()) {
        const std::string path = "/" + key;
        if (key == "remote_config_url") {
            if (!value.is_string()) Refuse(where, path, "expected a string");
            s.remoteConfigUrl = value.get<std::string>();
            CheckUrl(s.remoteConfigUrl, where, path);
        } else if (key == "remote_config_timeout_seconds") {
            s.remoteConfigTimeout = Seconds(value, where, path);
        } else if (key == "connection_check_timeout_seconds") {
            s.connectionCheckTimeout = Seconds(value, where, path);
        } else if (key == "ads_load_seconds") {
            s.adLoadDelay = Seconds(value, where, path);
        } else if (key == "ads_show_seconds") {
            s.adShowDuration = Seconds(value, where, path);
        } else if (key == "ads_close_seconds") {
            s.adCloseDelay = Seconds(value, where, path);
        } else {
            // A misspelt key ends up here and fails the load, so a new setting needs its own
            // branch above before files can use it.
            Refuse(where, path, "unknown setting");
        }
    }

    const char* env = std::getenv(std::string(kUrlEnvironmentVariable).c_str());
    // Applied after the file, so it wins over the file's address; unset or empty, it leaves that
    // address in place. The file's own address has been checked by then, so a bad one fails even
    // when it would be replaced.
    if (env && *env) {
        CheckUrl(env, std::string(kUrlEnvironmentVariable), "value");
        s.remoteConfigUrl = env;
        Log().info("Remote configuration address from {}", kUrlEnvironmentVariable);
    }
    return s;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file) {
    // Binary mode passes the bytes to the parser unchanged, without line-ending translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text, file.string());
}

}  // namespace engine::services
