#pragma once
// The page's data folder (store, cached configuration, analytics lines) lives in the page's memory
// file system and is copied to durable storage after the frames that change it.
//
// When a write is safe: every write acknowledged during a frame is saved by the one save that
// starts when that frame is over; it is safe once that save completes (Saved() reaches the
// Written() count of that frame). Writes coming while a save is in flight are taken by the next
// save, which starts as soon as that one completes. A tab killed before then loses that frame's
// writes and nothing older.
//
// Notices go to the page (PersistStatus) and to the game's own notices (engine::Notices).
// Storage refused at load (no IndexedDB, private mode, a page denied storage): the visit runs in
// memory and says so in a notice; nothing is ever saved, so whatever an earlier visit saved
// stays as it was instead of being replaced by this visit's fresh start.
// A save that fails (quota, storage gone): durable storage keeps the previous save whole, a
// notice says progress could not be saved, and the next write or Flush() tries again; a save
// that then succeeds takes the notice away.
//
// Main thread only. The folder must outlive the frames that write to it.
#include "engine/store/web/FolderPersistence.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine::store {

class PersistedFolder {
public:
    static constexpr const char* kInMemoryNotice = "Playing in memory: progress will not be saved on this device";
    static constexpr const char* kNotSavedNotice = "Progress could not be saved: ";

    explicit PersistedFolder(FolderPersistence& persistence);
    ~PersistedFolder();
    PersistedFolder(const PersistedFolder&) = delete;
    PersistedFolder& operator=(const PersistedFolder&) = delete;

    // A write to the folder was acknowledged: it is saved when the frame is over.
    void Changed();
    // Saves now what is not saved yet (the page is being hidden or closed).
    void Flush();

    std::uint64_t Written() const { return _status.written; }
    std::uint64_t Saved() const { return _status.saved; }
    bool Durable() const { return _status.saved == _status.written; }
    bool InMemory() const { return _status.inMemory; }
    const std::string& Notice() const { return _status.notice; }

private:
    void Start();
    void Finished(std::uint64_t upTo, std::chrono::steady_clock::time_point began, const std::string& error);

    FolderPersistence& _persistence;
    PersistStatus _status;
    bool _scheduled = false;
    bool _failing = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);  // callbacks after destruction are dropped
};

}  // namespace engine::store
