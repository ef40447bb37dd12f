#pragma once
// Strict reading of one JSON description: every field is checked for type and range, unknown
// fields are refused (a misspelt "atack" would otherwise be silently ignored), and each failure
// throws AudioDescriptionError naming the file and the JSON pointer of the offending value.
// Used by the clip loader only.
#include "engine/audio/AudioDescriptionError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine::audio {

class DescriptionReader {
public:
    using Json = nlohmann::json;

    explicit DescriptionReader(std::string file) : _file(std::move(file)) {}
    const std::string& File() const { return _file; }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const;

    // JSON pointer of a member or an element (keys escaped as RFC 6901 asks).
    static std::string Child(const std::string& pointer, std::string_view key);
    static std::string Child(const std::string& pointer, std::size_t index);

    void ExpectObject(const Json& value, const std::string& pointer) const;
    // Refuses members named in neither list.
    void OnlyFields(const Json& object, const std::string& pointer, std::initializer_list<std::string_view> allowed,
                    std::span<const std::string_view> alsoAllowed = {}) const;

    // Optional members: absent gives the fallback; present must have the type and lie in range.
    float Number(const Json& object, const std::string& pointer, std::string_view key, float fallback, float min, float max) const;
    std::int64_t Integer(const Json& object, const std::string& pointer, std::string_view key, std::int64_t fallback,
                         std::int64_t min, std::int64_t max) const;
    bool Boolean(const Json& object, const std::string& pointer, std::string_view key, bool fallback) const;
    // A required string member.
    std::string String(const Json& object, const std::string& pointer, std::string_view key) const;
    // nullptr when absent; otherwise it must be an object.
    const Json* Section(const Json& object, const std::string& pointer, std::string_view key) const;

private:
    std::string _file;
};

}  // namespace engine::audio
