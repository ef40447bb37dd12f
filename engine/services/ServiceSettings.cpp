/*
 * Builds the settings from JSON text, then lets the environment override the address. Load reads
 * the file and hands its text to Parse, which starts from the struct's defaults and overwrites
 * those whose members appear. Durations go through one range check, and addresses from either
 * source through the same parser, so a bad value stops loading instead of reaching a service.
 */
#include "engine/services/ServiceSettings.h"

#include "engine/core/Log.h"
#include "engine/data/FieldReader.h"
#include "engine/services/ConfigUrl.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace engine::services {
namespace {

using data::FieldReader;
using data::JsonNode;

std::chrono::milliseconds Seconds(const FieldReader& r, const JsonNode& value) {
    if (!value.IsNumber()) r.Fail(value, "expected a number of seconds");
    const double seconds = value.Number();
    if (!std::isfinite(seconds) || seconds <= 0.0 || seconds > 600.0)
        r.Fail(value, "expected more than 0 and at most 600 seconds");
    // Rounds to the nearest millisecond, halves away from zero: 0.0625 s is 62.5 ms and becomes
    // 63.
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000.0)));
}

// The parser's refusal never repeats credentials written into the address.
std::string UrlProblem(const std::string& url) {
    std::string error;
    // An empty address means none is configured, so it passes unparsed; an empty result means no
    // problem.
    if (url.empty() || ConfigUrl::Parse(url, error)) return {};
    return error;
}

}  // namespace

ServiceSettings ServiceSettings::Parse(std::string_view text, const std::string& where) {
    const FieldReader r(where);
    const JsonNode root = r.ParseObject(text);

    ServiceSettings s;
    for (std::size_t i = 0; i < root.Size(); ++i) {
        const std::string& key = root.KeyAt(i);
        const JsonNode& value = root[i];
        if (key == "remote_config_url") {
            if (!value.IsString()) r.Fail(value, "expected a string");
            s.remoteConfigUrl = value.String();
            if (const std::string problem = UrlProblem(s.remoteConfigUrl); !problem.empty()) r.Fail(value, problem);
        } else if (key == "remote_config_timeout_seconds") {
            s.remoteConfigTimeout = Seconds(r, value);
        } else if (key == "connection_check_timeout_seconds") {
            s.connectionCheckTimeout = Seconds(r, value);
        } else if (key == "ads_load_seconds") {
            s.adLoadDelay = Seconds(r, value);
        } else if (key == "ads_show_seconds") {
            s.adShowDuration = Seconds(r, value);
        } else if (key == "ads_close_seconds") {
            s.adCloseDelay = Seconds(r, value);
        } else {
            // Refusing unknown names keeps a misspelt member from silently leaving its default in
            // force.
            r.Fail(value, "unknown setting");
        }
    }

    // Read after the loop so that it wins over the file, whose own address must still be valid. A
    // variable set to nothing counts as unset.
    const char* env = std::getenv(std::string(kUrlEnvironmentVariable).c_str());
    if (env && *env) {
        // No JSON node stands behind this value, so the error names the variable instead of a
        // place in the file.
        if (const std::string problem = UrlProblem(env); !problem.empty())
            throw std::runtime_error(std::string(kUrlEnvironmentVariable) + ": value: " + problem);
        s.remoteConfigUrl = env;
        Log().info("Remote configuration address from {}", kUrlEnvironmentVariable);
    }
    return s;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file) {
    return Parse(data::FieldReader::ReadText(file), file.string());
}

}  // namespace engine::services
