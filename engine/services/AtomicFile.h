#pragma once
// Small files of the services in the data folder (cached configuration, installation id):
// written whole or not at all, read with a size cap.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

class AtomicFile {
public:
    // Writes a temporary file beside `file`, flushes it to disk and renames it over `file`, so a
    // reader sees either the old bytes or the new ones. On failure the old file is untouched, the
    // temporary is removed and `error` says what went wrong.
    static bool Write(const std::filesystem::path& file, std::string_view bytes, std::string& error);

    // The file's bytes; empty with `error` set when it is missing, unreadable, not a regular file
    // (never waited on) or larger than `maxBytes`. A missing file leaves `error` at "missing".
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);
};

}  // namespace engine::services
