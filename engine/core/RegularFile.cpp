/*
 * Opens the path first and then checks the descriptor itself with fstat, so the file that was
 * tested is the one handed back even if the name is replaced meanwhile.
 */
#include "engine/core/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

int RegularFile::Open(const std::filesystem::path& file, int flags, unsigned mode, std::string& error) {
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    struct stat info {};
    if (fd < 0) {
        const int failure = errno;
        // A FIFO without a reader fails a non-blocking write open with ENXIO: say what it is.
        const bool other = ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
        error = other ? file.string() + " is not a regular file" : "cannot open " + file.string() + ": " + std::strerror(failure);
        // The stat call and the string building above may overwrite errno, so the open's own value
        // is put back.
        errno = failure;
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = file.string() + " is not a regular file";
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK stays on when the caller asked for it.
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace engine
