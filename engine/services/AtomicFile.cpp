/*
 * Replaces a file by writing a temporary, flushing it and renaming it into place, and reads a file
 * back up to a size limit, with POSIX calls. Failures are told by the return value and an error
 * text.
 */
#include "engine/services/AtomicFile.h"

#include "engine/core/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine::services {
namespace fs = std::filesystem;

namespace {

// Reads errno, so call it straight after the failing call, before another one can change it.
std::string Errno(const char* what, const fs::path& file) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

bool AtomicFile::Write(const fs::path& file, std::string_view bytes, std::string& error) {
    static std::atomic<unsigned> counter{0};
    // The process id and a process-wide counter keep writers apart, as in "id.tmp-812-0". It sits
    // in the target's folder because rename cannot cross file systems.
    const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", temp);
        return false;
    }
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 also counts as failure, since the loop would make no progress. A short
        // write just goes round again for the rest.
        if (n <= 0) {
            error = Errno("cannot write", temp);
            ok = false;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    // Flushed before the rename; otherwise a power cut could leave the new name on incomplete
    // contents.
    if (ok && ::fsync(fd) != 0) {
        error = Errno("cannot flush", temp);
        ok = false;
    }
    // The descriptor is closed even after a failure, but an earlier error text is kept.
    if (::close(fd) != 0 && ok) {
        error = Errno("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = Errno("cannot rename over", file);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A folder that cannot be opened or flushed does not fail the write, as the new file is
    // already in place.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const fs::path& file, std::size_t maxBytes, std::string& error) {
    std::string why;
    const int fd = engine::RegularFile::Open(file, O_RDONLY | O_CLOEXEC, 0, why);
    if (fd < 0) {
        // Callers compare with the exact text "missing" to tell an absent file from a broken one.
        error = errno == ENOENT ? std::string("missing") : why;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    bool ok = true;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Errno("cannot read", file);
            ok = false;
            break;
        }
        if (n == 0) break;
        // Checked before appending, so no more than maxBytes is ever kept; a file of exactly
        // maxBytes passes.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace engine::services
