#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/store/FileAside.h"
#include "engine/store/SqliteHandles.h"
#include "engine/store/SqliteTransaction.h"

#include <cstdint>
#include <limits>
#include <system_error>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

// The `kind` column. `value` has no declared type, so SQLite keeps each value in the storage class
// it was bound with (integer, real, text) and nothing is converted on the way in or out.
enum Kind : int { kKindInt = 1, kKindFloat = 2, kKindText = 3 };

constexpr const char* kCreateSchema =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

SqliteStatement Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return SqliteStatement(raw);
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// First column of the first row as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        if (const auto* text = sqlite3_column_text(statement.get(), 0))
            out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& out) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    out = rc == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's integrity report spans lines; the log gets one short line.
std::string OneLine(std::string text) {
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    constexpr std::size_t kMax = 160;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

std::string Bytes(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Reads every row into `into`. Rows whose kind and stored value disagree are skipped and counted.
int LoadRows(sqlite3_stmt* select, MemoryStore::Entries& into, int& skipped) {
    skipped = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = Bytes(select, 0);
        const int kind = sqlite3_column_int(select, 1);
        const int type = sqlite3_column_type(select, 2);
        if (kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                into.insert_or_assign(std::move(key), StoreValue(std::in_place_index<0>, static_cast<std::int32_t>(v)));
                continue;
            }
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
            // SQLite stores a bound NaN as NULL.
            const float v = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(select, 2));
            into.insert_or_assign(std::move(key), StoreValue(std::in_place_index<1>, v));
            continue;
        } else if (kind == kKindText && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            into.insert_or_assign(std::move(key), StoreValue(std::in_place_index<2>, Bytes(select, 2)));
            continue;
        }
        ++skipped;
    }
    sqlite3_reset(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

class SqliteStore::Database {
public:
    enum class Problem { None, InUse, Corrupt, Unreadable, Newer };
    struct Outcome {
        Problem problem = Problem::None;
        std::string reason;
    };

    static const char* Tag(Problem problem) {
        switch (problem) {
            case Problem::Newer: return "newer";
            case Problem::Unreadable: return "unreadable";
            default: return "corrupt";
        }
    }

    // Opens `file` as a store and fills `mirror`. On failure `out` stays empty; the connection is
    // closed without checkpointing, so a rejected file and its log are left exactly as found.
    static Outcome Open(const fs::path& file, const SqliteStoreOptions& options, std::unique_ptr<Database>& out,
                        MemoryStore::Entries& mirror) {
        auto db = std::make_unique<Database>();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        db->connection.reset(raw);
        if (rc != SQLITE_OK) return Fail(raw, rc, "opening");
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(raw, static_cast<int>(options.lockWait.count()));

        // Exclusive before the first read: the file stays ours until close.
        if ((rc = Exec(raw, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return Fail(raw, rc, "locking");
        long long version = 0;
        if ((rc = QueryInt(raw, "PRAGMA user_version", version)) != SQLITE_OK)
            return Fail(raw, rc, "reading the schema version");
        if (version > kSchemaVersion)
            return {Problem::Newer, "schema version " + std::to_string(version) + " is newer than this build's " +
                                        std::to_string(kSchemaVersion)};
        if (version < 0) return {Problem::Corrupt, "negative schema version " + std::to_string(version)};
        std::string check;
        if ((rc = QueryText(raw, "PRAGMA quick_check", check)) != SQLITE_OK)
            return Fail(raw, rc, "checking integrity");
        if (check != "ok") return {Problem::Corrupt, "integrity check: " + OneLine(check)};
        long long objects = 0;
        if ((rc = QueryInt(raw, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
            return Fail(raw, rc, "reading the schema");
        if (version == 0 && objects > 0) return {Problem::Corrupt, "not a store file (tables but no schema version)"};

        std::string mode;
        if ((rc = QueryText(raw, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
            return Fail(raw, rc, "switching to the WAL journal");
        if (mode != "wal") return {Problem::Unreadable, "journal mode stays \"" + mode + "\", WAL refused"};
        if ((rc = Exec(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Fail(raw, rc, "setting synchronous");

        {
            // Taking the write lock here proves the file is ours before anything is loaded.
            SqliteTransaction transaction(raw);
            if ((rc = transaction.BeginResult()) != SQLITE_OK) return Fail(raw, rc, "taking the write lock");
            if (version == 0) {
                if ((rc = Exec(raw, kCreateSchema)) != SQLITE_OK) return Fail(raw, rc, "creating the schema");
                if ((rc = Exec(raw, "PRAGMA user_version=" + std::to_string(kSchemaVersion))) != SQLITE_OK)
                    return Fail(raw, rc, "writing the schema version");
            }
            // Versions between 1 and kSchemaVersion would be migrated here; 1 is the first.
            if ((rc = transaction.Commit()) != SQLITE_OK) return Fail(raw, rc, "committing the schema");
        }

        SqliteStatement select = Prepare(raw, "SELECT key, kind, value FROM entries", rc);
        if (rc == SQLITE_OK) db->upsert = Prepare(raw, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)", rc);
        if (rc == SQLITE_OK) db->erase = Prepare(raw, "DELETE FROM entries WHERE key = ?1", rc);
        if (rc == SQLITE_OK) db->eraseAll = Prepare(raw, "DELETE FROM entries", rc);
        if ((rc & 0xff) == SQLITE_ERROR) return {Problem::Corrupt, std::string("unrecognised schema: ") + sqlite3_errmsg(raw)};
        if (rc != SQLITE_OK) return Fail(raw, rc, "preparing statements");

        MemoryStore::Entries loaded;
        int skipped = 0;
        if ((rc = LoadRows(select.get(), loaded, skipped)) != SQLITE_OK) return Fail(raw, rc, "reading the values");
        if (skipped > 0)
            engine::Log().warn("Store: ignored {} malformed entries in {}; they stay in the file", skipped, file.string());

        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        mirror = std::move(loaded);
        out = std::move(db);
        return {};
    }

    // Best-effort read of a file another connection holds: a read-only connection that never
    // writes, waits or checkpoints. Returns the number of values read, or -1.
    static long Snapshot(const fs::path& file, MemoryStore::Entries& mirror) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        SqliteConnection connection(raw);
        if (rc != SQLITE_OK) return -1;
        SqliteStatement select = Prepare(raw, "SELECT key, kind, value FROM entries", rc);
        if (rc != SQLITE_OK) return -1;
        MemoryStore::Entries loaded;
        int skipped = 0;
        if (LoadRows(select.get(), loaded, skipped) != SQLITE_OK) return -1;
        mirror = std::move(loaded);
        return static_cast<long>(mirror.size());
    }

    int Upsert(const std::string& key, const StoreValue& value) {
        sqlite3_stmt* s = upsert.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        switch (value.index()) {
            case 0:
                sqlite3_bind_int(s, 2, kKindInt);
                sqlite3_bind_int(s, 3, std::get<0>(value));
                break;
            case 1:
                sqlite3_bind_int(s, 2, kKindFloat);
                sqlite3_bind_double(s, 3, static_cast<double>(std::get<1>(value)));
                break;
            default: {
                const std::string& text = std::get<2>(value);
                sqlite3_bind_int(s, 2, kKindText);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        return Run(s);
    }

    int Delete(const std::string& key) {
        sqlite3_bind_text(erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return Run(erase.get());
    }

    int DeleteAll() { return Run(eraseAll.get()); }

    sqlite3* Raw() const { return connection.get(); }

    // Statements are finalized before the connection closes (reverse declaration order).
    SqliteConnection connection;
    SqliteStatement upsert, erase, eraseAll;

private:
    static Outcome Fail(sqlite3* db, int rc, const char* doing) {
        Problem problem;
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: problem = Problem::InUse; break;
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
            case SQLITE_FORMAT: problem = Problem::Corrupt; break;
            default: problem = Problem::Unreadable;
        }
        return {problem, std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    }

    static int Run(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

SqliteStore::SqliteStore(fs::path file, SqliteStoreOptions options) {
    _report.file = std::move(file);
    Open(options);
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Open(const SqliteStoreOptions& options) {
    using Problem = Database::Problem;
    const fs::path& file = _report.file;
    const std::string name = file.string();
    auto& log = engine::Log();

    std::error_code error;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    const auto status = fs::status(file, error);
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        _report.status = StoreOpenStatus::MemoryOnly;
        _report.reason = "not a regular file";
        log.error("Store: {} is not a regular file; left it alone and running in memory on defaults, nothing will be saved",
                  name);
        return;
    }

    const Database::Outcome first = Database::Open(file, options, _db, _mirror);
    if (first.problem == Problem::None) {
        _report.status = existed ? StoreOpenStatus::Opened : StoreOpenStatus::Created;
        return;
    }
    _report.reason = first.reason;

    if (first.problem == Problem::InUse) {
        _report.status = StoreOpenStatus::InUse;
        const long values = Database::Snapshot(file, _mirror);
        if (values >= 0)
            log.warn("Store: {} is in use (locked by another connection: {}); left it untouched and running in memory on "
                     "its {} saved values, changes made in this session will not be saved",
                     name, first.reason, values);
        else
            log.warn("Store: {} is in use (locked by another connection: {}); left it untouched and running in memory "
                     "on defaults since it could not be read, changes made in this session will not be saved",
                     name, first.reason);
        return;
    }

    if (!existed) {
        _report.status = StoreOpenStatus::MemoryOnly;
        log.error("Store: could not create {} ({}); running in memory on defaults, nothing will be saved", name,
                  first.reason);
        return;
    }

    _mirror.clear();
    std::error_code moveError;
    _report.movedTo = MoveAside(file, Database::Tag(first.problem), moveError);
    if (moveError) {
        _report.status = StoreOpenStatus::MemoryOnly;
        if (_report.movedTo.empty())
            log.error("Store: {} is unusable ({}) and could not be moved aside ({}); left it as it is and running in "
                      "memory on defaults, nothing will be saved",
                      name, first.reason, moveError.message());
        else
            log.error("Store: {} is unusable ({}); moved it to {} but not all of its -wal/-shm/-journal files ({}); "
                      "running in memory on defaults, nothing will be saved",
                      name, first.reason, _report.movedTo.string(), moveError.message());
        return;
    }

    const Database::Outcome fresh = Database::Open(file, options, _db, _mirror);
    if (fresh.problem == Problem::None) {
        _report.status = StoreOpenStatus::MovedAside;
        log.warn("Store: {} was unusable ({}); moved it to {} and started on defaults in a fresh file", name,
                 first.reason, _report.movedTo.string());
        return;
    }
    _report.status = StoreOpenStatus::MemoryOnly;
    log.error("Store: {} was unusable ({}); moved it to {}, but a fresh file could not be created ({}); running in "
              "memory on defaults, nothing will be saved",
              name, first.reason, _report.movedTo.string(), fresh.reason);
}

const StoreValue* SqliteStore::Find(const std::string& key) const {
    auto it = _mirror.find(key);
    return it == _mirror.end() ? nullptr : &it->second;
}

void SqliteStore::Put(const std::string& key, StoreValue value) {
    const auto it = _mirror.insert_or_assign(key, std::move(value)).first;
    if (!_db) return;
    if (_unsaved) return SaveEverything();
    AfterWrite(_db->Upsert(key, it->second), "the value of", &key);
}

void SqliteStore::Erase(const std::string& key) {
    _mirror.erase(key);
    if (!_db) return;
    if (_unsaved) return SaveEverything();
    AfterWrite(_db->Delete(key), "the removal of", &key);
}

void SqliteStore::EraseAll() {
    _mirror.clear();
    if (!_db) return;
    if (_unsaved) return SaveEverything();
    AfterWrite(_db->DeleteAll(), "the removal of all values", nullptr);
}

void SqliteStore::AfterWrite(int result, std::string_view what, const std::string* key) {
    if (result == SQLITE_OK) return;
    _unsaved = true;
    const std::string subject = key ? fmt::format("{} \"{}\"", what, *key) : std::string(what);
    engine::Log().error("Store: could not save {} to {} ({}); the values stay in memory and are all saved again with "
                        "the next change",
                        subject, _report.file.string(), sqlite3_errmsg(_db->Raw()));
}

void SqliteStore::SaveEverything() {
    int rc;
    {
        SqliteTransaction transaction(_db->Raw());
        rc = transaction.BeginResult();
        if (rc == SQLITE_OK) rc = _db->DeleteAll();
        for (auto it = _mirror.begin(); rc == SQLITE_OK && it != _mirror.end(); ++it) rc = _db->Upsert(it->first, it->second);
        if (rc == SQLITE_OK) rc = transaction.Commit();
    }
    if (rc != SQLITE_OK) return;  // still failing: already reported
    _unsaved = false;
    engine::Log().info("Store: {} accepts writes again; all {} values saved", _report.file.string(), _mirror.size());
}

}  // namespace engine::store
