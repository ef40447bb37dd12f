#include "engine/services/ServiceJson.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace engine::services {

nlohmann::ordered_json ToJson(const ServiceValue& value) {
    const auto& data = value.Get();
    if (const auto* b = std::get_if<bool>(&data)) return *b;
    if (const auto* i = std::get_if<std::int32_t>(&data)) return *i;
    if (const auto* s = std::get_if<std::string>(&data)) return *s;
    if (const auto* f = std::get_if<float>(&data)) {
        if (!std::isfinite(*f)) return nullptr;
        // The float's shortest digits, read back as the double they name (fmt and strtod rather
        // than to_chars/from_chars: the web build's C++ library has no floating-point charconv).
        // The game never changes the C locale, so strtod reads the '.' fmt writes.
        char digits[32];
        const auto written = fmt::format_to_n(digits, sizeof digits - 1, "{}", *f);
        *written.out = '\0';
        return std::strtod(digits, nullptr);
    }
    return nullptr;
}

nlohmann::ordered_json ToJson(const NamedValues& values) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const NamedValue& v : values) object[v.name] = ToJson(v.value);
    return object;
}

}  // namespace engine::services
