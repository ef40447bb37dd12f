#pragma once
// Opening a file the game reads or writes by name in its data folder (the events log, a cached
// document, a summary's input): opened without blocking, so a FIFO, a device or a socket at that
// name can never hold a thread, and refused unless it is a regular file.
#include <filesystem>
#include <string>

namespace engine {

class RegularFile {
public:
    // A descriptor for `file` opened with `flags` (and `mode` when creating), blocking as usual
    // once it has proven to be a regular file; or -1 with `error` naming the file and saying why
    // ("<file> is not a regular file", or "cannot open <file>: <the system's reason>") and errno
    // kept from the failure.
    static int Open(const std::filesystem::path& file, int flags, unsigned mode, std::string& error);
};

}  // namespace engine
