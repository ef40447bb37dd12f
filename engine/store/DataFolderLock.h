#pragma once
// One game per data folder: the first process holds an exclusive lock (flock) on
// "footfall.lock" in the folder for as long as it lives, with its pid written in the file, so a
// second game on the same folder can name the first and stop instead of playing on unsaved
// defaults. The kernel drops the lock with its process however it ends, so the lock of a process
// that is gone (killed, crashed) is free: the next game takes it over and says so in the log.
// The file is never removed (a removed lock file would let two holders lock two files).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::store {

class DataFolderLock {
public:
    static constexpr std::string_view kFileName = "footfall.lock";

    enum class Outcome {
        Taken,        // this process holds the folder
        HeldByOther,  // another live process holds it: `holder` is its pid (0 when it is not known)
        Unavailable,  // no lock could be made (read-only folder, not a regular file): `error` says why
    };
    struct Result {
        Outcome outcome = Outcome::Unavailable;
        long holder = 0;
        std::string error;
        std::unique_ptr<DataFolderLock> lock;  // set when taken
    };

    static Result Take(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace engine::store
