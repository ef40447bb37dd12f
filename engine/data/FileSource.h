#pragma once
// Where content files come from: a folder on disk (DiskFileSource) or memory (MemoryFileSource,
// for tests and fuzzing). Paths are content paths: relative, '/'-separated, inside the content
// folder ("templates/enemy_gunner.json"). NormalizePath refuses anything that could leave it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class FileSource {
public:
    virtual ~FileSource() = default;

    enum class ReadStatus { Ok, Missing, TooLarge, Unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string text;
    };
    // Reads a whole file of at most maxBytes.
    virtual ReadResult Read(const std::string& path, std::size_t maxBytes) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // Every file below folder ("" for all), as content paths, sorted.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // How messages name a content path, e.g. "content/templates/a.json".
    virtual std::string Display(const std::string& path) const = 0;

    // "a/./b.json" → "a/b.json"; nullopt for absolute paths, "..", backslashes, empty names or
    // control characters.
    static std::optional<std::string> NormalizePath(std::string_view path);
};

}  // namespace engine::data
