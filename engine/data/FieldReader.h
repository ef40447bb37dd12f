#pragma once
// Strict reading of a content file that is neither a template nor a scene (a sound description,
// the service settings, the level kit's rules): members checked for type and range, unknown
// members refused (a misspelt "atack" would otherwise be ignored), and every failure a
// ContentError with the file, the JSON pointer, the line and the column, as templates report:
//   content/audio/kick.json: /envelope/attack: expected a number (line 3, column 27)
#include "engine/data/ContentError.h"
#include "engine/data/JsonNode.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine::data {

// The problem at a node of file (pointer "/" for the document itself).
Problem ProblemAt(const std::string& file, const JsonNode& at, const std::string& message);

class FieldReader {
public:
    explicit FieldReader(std::string file) : _file(std::move(file)) {}
    const std::string& File() const { return _file; }

    // The whole of a file; std::runtime_error ("<file>: cannot be read") when it cannot be.
    static std::string ReadText(const std::filesystem::path& file);
    // The document of text (JsonReader's limits and located syntax errors); must be an object.
    JsonNode ParseObject(std::string_view text) const;

    [[noreturn]] void Fail(const JsonNode& at, const std::string& message) const;
    // A problem with a member that may be absent: named by its pointer, placed at its object.
    [[noreturn]] void FailMember(const JsonNode& object, std::string_view key, const std::string& message) const;

    void ExpectObject(const JsonNode& value) const;
    // Refuses members named in neither list.
    void OnlyFields(const JsonNode& object, std::initializer_list<std::string_view> allowed,
                    std::span<const std::string_view> alsoAllowed = {}) const;

    // Optional members: absent gives the fallback; present must have the type and lie in range.
    double Number(const JsonNode& object, std::string_view key, double fallback, double min, double max) const;
    std::int64_t Integer(const JsonNode& object, std::string_view key, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) const;
    bool Boolean(const JsonNode& object, std::string_view key, bool fallback) const;
    // Required members.
    const JsonNode& Member(const JsonNode& object, std::string_view key) const;
    std::string String(const JsonNode& object, std::string_view key) const;
    // A required array with at least one element.
    const JsonNode& List(const JsonNode& object, std::string_view key, const char* what) const;
    // nullptr when absent; otherwise it must be an object.
    const JsonNode* Section(const JsonNode& object, std::string_view key) const;

private:
    std::string _file;
};

}  // namespace engine::data
