/*
 * Typed getters over a parsed JSON object that either give a checked value or throw. The caller
 * passes the object together with its JSON pointer; Child extends that pointer, so a failure names
 * the exact member, and the getters report through Fail. The reader holds nothing but the file
 * name, so calls may come in any order.
 */
#include "engine/audio/DescriptionReader.h"

#include "engine/data/JsonPointer.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::audio {

void DescriptionReader::Fail(const std::string& pointer, const std::string& problem) const {
    throw AudioDescriptionError(_file, pointer, problem);
}

std::string DescriptionReader::Child(const std::string& pointer, std::string_view key) {
    return data::PointerChild(pointer, key);
}

std::string DescriptionReader::Child(const std::string& pointer, std::size_t index) {
    // An index is only digits, so it needs no escaping, unlike a key.
    return pointer + "/" + std::to_string(index);
}

void DescriptionReader::ExpectObject(const Json& value, const std::string& pointer) const {
    if (!value.is_object()) Fail(pointer, "expected an object");
}

void DescriptionReader::OnlyFields(const Json& object, const std::string& pointer,
                                   std::initializer_list<std::string_view> allowed,
                                   std::span<const std::string_view> alsoAllowed) const {
    for (const auto& [key, value] : object.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end() &&
            std::find(alsoAllowed.begin(), alsoAllowed.end(), key) == alsoAllowed.end())
            Fail(Child(pointer, key), "unknown field");
}

float DescriptionReader::Number(const Json& object, const std::string& pointer, std::string_view key, float fallback,
                                float min, float max) const {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(Child(pointer, key), "expected a number");
    const double v = it->get<double>();
    // Written as a negated in-range test so that NaN, for which both comparisons are false, is
    // refused as well. The test runs on the double, before it is narrowed to float.
    if (!(v >= min && v <= max)) Fail(Child(pointer, key), fmt::format("expected a number from {} to {}, got {}", min, max, v));
    return static_cast<float>(v);
}

std::int64_t DescriptionReader::Integer(const Json& object, const std::string& pointer, std::string_view key,
                                        std::int64_t fallback, std::int64_t min, std::int64_t max) const {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // A number written with a fraction is refused even when it is whole: 3.0 is stored as floating
    // point.
    if (!it->is_number_integer()) Fail(Child(pointer, key), "expected a whole number");
    // Values above the int64 range are stored unsigned and would wrap when read as signed:
    // 18446744073709551615 would become -1 and could pass a range that includes -1. Hence the
    // comparison as unsigned first.
    const bool tooLarge = it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max);
    const std::int64_t v = tooLarge ? max : it->get<std::int64_t>();
    if (tooLarge || v < min || v > max)
        Fail(Child(pointer, key), fmt::format("expected a whole number from {} to {}, got {}", min, max, it->dump()));
    return v;
}

bool DescriptionReader::Boolean(const Json& object, const std::string& pointer, std::string_view key, bool fallback) const {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) Fail(Child(pointer, key), "expected true or false");
    return it->get<bool>();
}

std::string DescriptionReader::String(const Json& object, const std::string& pointer, std::string_view key) const {
    auto it = object.find(key);
    if (it == object.end()) Fail(Child(pointer, key), "missing");
    if (!it->is_string()) Fail(Child(pointer, key), "expected a string");
    return it->get<std::string>();
}

// The result points into object, so it is valid only while object lives and is not changed.
const DescriptionReader::Json* DescriptionReader::Section(const Json& object, const std::string& pointer,
                                                          std::string_view key) const {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    ExpectObject(*it, Child(pointer, key));
    return &*it;
}

}  // namespace engine::audio
