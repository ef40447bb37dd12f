/*
 * Turns service values into JSON; the list overload builds an object by passing each member to the
 * single-value overload, which tests the stored alternatives in turn.
 */
#include "engine/services/ServiceJson.h"

#include "engine/core/FloatChars.h"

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
        // The float's shortest digits read as a double, so the JSON shows 0.1 and not 0.100000001.
        char digits[32];
        // One byte of the buffer is held back for the terminator, which strtod needs to find the
        // end of the digits.
        digits[WriteShortestScientific(*f, digits, sizeof digits - 1)] = '\0';
        return std::strtod(digits, nullptr);
    }
    // Only an unset value gets here; the other four alternatives have returned above.
    return nullptr;
}

nlohmann::ordered_json ToJson(const NamedValues& values) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const NamedValue& v : values) object[v.name] = ToJson(v.value);
    return object;
}

}  // namespace engine::services
