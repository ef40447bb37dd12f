#pragma once
// The device store: a KeyValueStore kept in one SQLite file.
//
// Reads come from an in-memory mirror loaded at open, so they never touch the disk. Every
// assignment is written through and committed before the call returns (WAL journal,
// synchronous=NORMAL): a killed process loses nothing that was assigned; only a power cut can take
// the last few commits. The game never asks for a flush.
//
// The store trusts nothing in its file. The constructor never throws and never leaves the game
// without a store; Report() says what happened. Opening, in order:
// - A missing file (and its folder) is created; an empty file is a new store (said in the log).
// - Everything is read and checked before anything is written, so a refused file keeps its bytes:
//   the SQLite header, the schema version, a full integrity check, and the schema itself, which
//   must be exactly the store's own table (a trigger, a view, an index or another table make the
//   file foreign). The connection runs in SQLite's defensive mode with triggers and views off, so
//   nothing a file brings ever runs.
// - A file that is corrupt, unreadable, foreign or from a newer build (PRAGMA user_version above
//   ours) is moved aside with its -wal/-shm/-journal companions to
//   "<file>.<reason>-YYYYMMDD-HHMMSS" (reason: corrupt, unreadable, foreign, newer), one line is
//   logged naming both paths, and the store starts on defaults in a fresh file.
// - Each row carries a checksum of its key, kind and value. A row that fails it reads as the key's
//   default; one line names the keys, a copy of the file as found is kept at "<file>.damaged-..."
//   and the rows are dropped.
// - A file of schema version 1 (no checksums) is upgraded in place after a copy of it is kept at
//   "<file>.v1-...", so no saved value is lost.
// - A file in use by another connection (its lock still held after `lockWait`) is NOT moved: a
//   lock means a live owner, typically a second copy of the game, not damage. Moving it would split
//   the save in two and send the owner's later writes into the copy. The file is left untouched;
//   this store runs in memory on a snapshot of the file's values when they can be read (defaults
//   when not), and one line says that changes of this session will not be saved.
// - A file that checks out but cannot be written (read-only file or folder, full disk) is never
//   moved aside either: the store runs in memory on its values and says once that changes will
//   not be saved.
// - When no file can be used at all (folder not creatable, file not movable, fresh file failing),
//   the store runs in memory on defaults after one logged line; the game still runs.
// - A file this process may not read (permissions) is not damage either: it is left in place and
//   the store runs in memory on defaults (MemoryOnly, reason "cannot be read ...").
// Each case that runs in memory posts a notice that progress will not be saved.
// While open, the store holds the file exclusively (SQLite exclusive locking mode), so a second
// process meets the in-use case above instead of silently racing this one. (A second game never
// gets that far: the data folder's lock, DataFolderLock, turns it away first.)
//
// A write that fails at run time (disk full, the file size limit, an I/O error) is logged once and
// the player is told by a notice ("Progress could not be saved: disk full"); the mirror keeps the
// value, and the next write, or Flush(), or the destructor at exit, tries to save the whole mirror
// again, so nothing assigned in the meantime is lost while the process lives. Saved() says whether
// the file holds everything assigned. Writes never throw. Constructing a store ignores SIGXFSZ
// for the process: past the file size limit a write fails (EFBIG, treated as a full disk) instead
// of killing the game.
//
// Writes inside a WriteGroup are kept in the mirror and saved when the outermost group ends, in
// one SQLite transaction (SqliteTransaction): all of them reach the file, or none does.
//
// One thread at a time. Not copyable or movable: Store::Current() may point at it.
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::store {

struct SqliteStoreOptions {
    // How long opening waits for another connection's lock before calling the file in use.
    std::chrono::milliseconds lockWait{1000};
};

enum class StoreOpenStatus {
    Opened,      // an existing store file is in use
    Created,     // no file was there; a fresh one is in use
    MovedAside,  // an unusable file was moved to `movedTo`; a fresh one is in use
    InUse,       // another connection holds the file; running in memory on a snapshot, not saved
    ReadOnly,    // the file checks out but cannot be written; running in memory on its values, not saved
    MemoryOnly,  // no file could be used; running in memory on defaults, not saved
};

struct StoreOpenReport {
    StoreOpenStatus status = StoreOpenStatus::MemoryOnly;
    std::filesystem::path file;     // the file asked for
    std::filesystem::path movedTo;  // where the unusable file went, when it was moved
    std::string reason;             // why the file was not used as it was; empty when it was
};

class SqliteStore final : public KeyValueStore {
public:
    // The schema this build writes; files with a higher PRAGMA user_version are from a newer build.
    // 2: every row carries a checksum of its key, kind and value. Version 1 files are upgraded.
    static constexpr int kSchemaVersion = 2;

    explicit SqliteStore(std::filesystem::path file, SqliteStoreOptions options = {});
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const StoreValue* Find(const std::string& key) const override;

    const StoreOpenReport& Report() const { return _report; }
    // True while assignments reach the file.
    bool Persistent() const { return _db != nullptr; }
    // True when the file holds every value assigned so far (nothing waits for a retry, no
    // assignment was made while running in memory).
    bool Saved() const { return !_unsaved && _groupDepth == 0; }
    // Tries now to save what a failed write left unsaved; returns Saved().
    bool Flush();
    // Why the last save failed ("disk full", "write error"); empty once saving works.
    const std::string& SaveProblem() const { return _problem; }

#ifdef FOOTFALL_FAULT_INJECTION
    // Test builds only: the process is killed (SIGKILL) at the n-th write point from now, n >= 1;
    // 0 switches it off. Each SQL statement that writes a value and each commit is a write point.
    // FOOTFALL_STORE_KILL_AT=n in the environment does the same from the first store's opening.
    static void KillAtWritePoint(int n);
#endif

private:
    class Database;

    void Put(const std::string& key, StoreValue value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;

    // True when a change needs no statement now: running in memory, or kept for the open group
    // (null key: all values removed).
    bool Held(const std::string* key);
    void BeginGroup() override;
    void EndGroup() override;

    void Open(const SqliteStoreOptions& options);
    void AfterWrite(int result, std::string_view what, const std::string* key);  // null key: all
    int SaveGroup();
    int SaveEverything();
    MemoryStore::Entries _mirror;
    std::unique_ptr<Database> _db;
    StoreOpenReport _report;
    bool _unsaved = false;  // the file misses changes the mirror has; the next write saves all
    std::string _problem;
    int _groupDepth = 0;
    std::vector<std::string> _groupKeys;  // written in the open group, in order
    bool _groupAll = false;               // the open group removed all values
};

}  // namespace engine::store
