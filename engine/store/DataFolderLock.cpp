#include "engine/store/DataFolderLock.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::store {
namespace {

// The pid written in the file, 0 when there is none.
long ReadPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

DataFolderLock::Result DataFolderLock::Take(const std::filesystem::path& folder) {
    Result result;
    const std::filesystem::path file = folder / kFileName;
    // Without blocking and without following a link: whatever sits at that name, opening returns.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        result.error = Errno("cannot open " + file.string());
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.error = file.string() + " is not a regular file";
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            result.error = Errno("cannot lock " + file.string());
            ::close(fd);
            return result;
        }
        result.outcome = Outcome::HeldByOther;
        // The holder writes its pid just after it takes the lock: give it a moment.
        for (int i = 0; i < 20 && (result.holder = ReadPid(fd)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
        return result;
    }
    if (const long before = ReadPid(fd); before != 0 && before != static_cast<long>(::getpid()))
        engine::Log().info("Data folder: took over the lock {} left by pid {}, which is no longer running", file.string(),
                           before);
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        engine::Log().warn("Data folder: {}; the folder is locked, but a second game cannot name this one",
                           Errno("cannot write the pid to " + file.string()));
    result.outcome = Outcome::Taken;
    result.lock.reset(new DataFolderLock(fd));
    return result;
}

DataFolderLock::~DataFolderLock() {
    // Emptied, not removed: the next holder finds no pid of a process that is gone.
    const int emptied = ::ftruncate(_fd, 0);
    (void)emptied;
    ::close(_fd);
}

}  // namespace engine::store
