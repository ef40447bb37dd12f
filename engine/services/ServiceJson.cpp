/*
 * Converts service values to JSON one at a time, and lists of them into an object that keeps its
 * members in insertion order.
 */
#include "engine/services/ServiceJson.h"

#include <charconv>
#include <cmath>

namespace engine::services {

nlohmann::ordered_json ToJson(const ServiceValue& value) {
    const auto& data = value.Get();
    if (const auto* b = std::get_if<bool>(&data)) return *b;
    if (const auto* i = std::get_if<std::int32_t>(&data)) return *i;
    if (const auto* s = std::get_if<std::string>(&data)) return *s;
    if (const auto* f = std::get_if<float>(&data)) {
        if (!std::isfinite(*f)) return nullptr;
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, *f);
        // Widening 0.1f directly would give 0.10000000149011612. Its shortest float text is "0.1",
        // and reading that back as a double gives the number JSON then writes as 0.1.
        double shortest = *f;
        std::from_chars(digits, written.ptr, shortest);
        return shortest;
    }
    return nullptr;
}

nlohmann::ordered_json ToJson(const NamedValues& values) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const NamedValue& v : values) object[v.name] = ToJson(v.value);
    return object;
}

}  // namespace engine::services
