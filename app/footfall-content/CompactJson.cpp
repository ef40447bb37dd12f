/*
 * Renders a JSON value by trying the one-line form first and opening an object or array over
 * several lines when that form is too wide. Write makes this choice afresh at each nested level,
 * with Inline giving the flat text and Number the floats, and CompactJson ends the result with a
 * newline.
 */
#include "app/footfall-content/CompactJson.h"

#include <array>
#include <charconv>
#include <cmath>

namespace footfall_content {
namespace {

constexpr std::size_t kWidth = 110;

std::string Number(double v) {
    if (v == 0.0) return "0";  // no "-0"
    // Whole values lose their fraction, so 3.0 is written "3"; the 1e15 bound also keeps the cast
    // inside long long's range.
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return std::string(buffer.data(), end);
}

std::string Inline(const nlohmann::ordered_json& v) {
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, x] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += nlohmann::ordered_json(k).dump() + ": " + Inline(x);
        }
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
        return out + "]";
    }
    if (v.is_number_float()) return Number(v.get<double>());
    return v.dump();
}

std::string Write(const nlohmann::ordered_json& v, std::size_t indent, std::size_t lead) {
    std::string one = Inline(v);
    // lead is the width of the key already on the line. At indent 1 a 12-character key leaves 96
    // columns for the value: 2 + 12 + 96 = 110.
    if (!v.is_structured() || v.empty() || indent * 2 + lead + one.size() <= kWidth) return one;
    const std::string pad((indent + 1) * 2, ' ');
    std::string out;
    if (v.is_object()) {
        out = "{\n";
        bool first = true;
        for (const auto& [k, x] : v.items()) {
            if (!first) out += ",\n";
            first = false;
            const std::string key = nlohmann::ordered_json(k).dump() + ": ";
            out += pad + key + Write(x, indent + 1, key.size());
        }
        return out + "\n" + std::string(indent * 2, ' ') + "}";
    }
    out = "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ",\n" : "") + pad + Write(v[i], indent + 1, 0);
    return out + "\n" + std::string(indent * 2, ' ') + "]";
}

}  // namespace

std::string CompactJson(const nlohmann::ordered_json& value) { return Write(value, 0, 0) + "\n"; }

}  // namespace footfall_content
