#include "engine/store/web/PersistedFolder.h"

#include "engine/core/Log.h"
#include "engine/core/Notices.h"

namespace engine::store {
namespace {

// The player's words for a browser's storage error.
std::string Why(const std::string& error) {
    if (error.rfind("QuotaExceededError", 0) == 0) return "storage full";
    return "storage refused";
}

}  // namespace

PersistedFolder::PersistedFolder(FolderPersistence& persistence) : _persistence(persistence) {
    const std::string failure = _persistence.LoadFailure();
    if (!failure.empty()) {
        _status.inMemory = true;
        _status.notice = kInMemoryNotice;
        Notices::Post(_status.notice);
        Log().error("Storage: the saved progress cannot be reached ({}); playing in memory, nothing will be saved",
                    failure);
    }
    _persistence.Publish(_status);
    _persistence.OnLeaving([this] { Flush(); });
}

PersistedFolder::~PersistedFolder() { _persistence.OnLeaving(nullptr); }

void PersistedFolder::Changed() {
    ++_status.written;
    _persistence.Publish(_status);  // whoever waits for the save must see that there is one to wait for
    if (_status.inMemory || _scheduled || _status.saving) return;  // an in-flight save's end starts the next
    _scheduled = true;
    _persistence.AfterFrame([this, life = std::weak_ptr<int>(_life)] {
        if (!life.lock()) return;
        _scheduled = false;
        Start();
    });
}

void PersistedFolder::Flush() {
    if (_status.inMemory || _status.saving || Durable()) return;
    _scheduled = false;  // a pending end-of-frame save finds the work done or in flight
    Start();
}

void PersistedFolder::Start() {
    if (_status.saving || Durable()) return;
    _status.saving = true;
    _persistence.Publish(_status);
    const std::uint64_t upTo = _status.written;
    _persistence.Save([this, life = std::weak_ptr<int>(_life), upTo, began = std::chrono::steady_clock::now()](
                          const std::string& error) {
        if (life.lock()) Finished(upTo, began, error);
    });
}

void PersistedFolder::Finished(std::uint64_t upTo, std::chrono::steady_clock::time_point began,
                               const std::string& error) {
    _status.saving = false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    if (error.empty()) {
        _status.saved = upTo;
        if (_failing) {
            _failing = false;
            _status.notice.clear();
            Log().info("Storage: progress saved again");
        }
        Log().info("Storage: saved to IndexedDB (write {}, {} ms)", upTo, ms);
    } else {
        const std::string notice = std::string(kNotSavedNotice) + Why(error);
        if (!_failing || notice != _status.notice) {
            Log().error("Storage: progress could not be saved ({}); the last save is kept", error);
            Notices::Post(notice);
        }
        _failing = true;
        _status.notice = notice;
    }
    _persistence.Publish(_status);
    // Writes that came meanwhile; after a failure the next write or a flush tries again, so a
    // refusing browser is not asked in a loop.
    if (error.empty() && !Durable()) Start();
}

}  // namespace engine::store
