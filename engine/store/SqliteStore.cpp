#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/store/FileAside.h"
#include "engine/store/SqliteHandles.h"
#include "engine/store/SqliteTransaction.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

// The `kind` column. `value` has no declared type, so SQLite keeps each value in the storage class
// it was bound with (integer, real, text) and nothing is converted on the way in or out.
enum Kind : int { kKindInt = 1, kKindFloat = 2, kKindText = 3 };

// The only schemas a store file may hold, letter for letter as SQLite keeps them: anything else
// in sqlite_schema (a trigger, a view, an index, another table) makes the file foreign.
constexpr const char* kSchemaV1 =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSchemaV2 =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, checksum INTEGER NOT NULL) "
    "WITHOUT ROWID";

SqliteStatement Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return SqliteStatement(raw);
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// First column of every row as text. SQLite's integrity report is one row per problem.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) out.push_back(ColumnText(statement.get(), 0));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    std::vector<std::string> rows;
    const int rc = QueryTexts(db, sql, rows);
    out = rows.empty() ? std::string() : rows.front();
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& out) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    out = rc == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

#ifdef FOOTFALL_FAULT_INJECTION
int g_killAt = -1;  // -1: the environment not read yet
void WritePoint() {
    if (g_killAt > 0 && --g_killAt == 0) std::raise(SIGKILL);
}
#else
void WritePoint() {}
#endif

// What the player is told when a save fails: a full disk (or quota, or the file size limit, whose
// EFBIG SQLite reports as a plain write error) or anything else.
std::string SaveProblemOf(int rc, int error) {
    if ((rc & 0xff) == SQLITE_FULL || error == ENOSPC || error == EFBIG || error == EDQUOT) return "disk full";
    return "write error";
}

void NotSaving(const char* why) { engine::Notices::Post(std::string("Progress will not be saved: ") + why); }

std::string OneLine(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
    constexpr std::size_t kMax = 160;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// FNV-1a over the key, the kind and the value's bytes: enough to tell a flipped byte from a value.
class Checksum {
public:
    void Add(const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) _hash = (_hash ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ull;
    }
    std::int64_t Value() const { return static_cast<std::int64_t>(_hash); }

private:
    std::uint64_t _hash = 0xcbf29ce484222325ull;
};

std::int64_t RowChecksum(const std::string& key, const StoreValue& value) {
    Checksum sum;
    sum.Add(key.data(), key.size());
    const unsigned char kind = static_cast<unsigned char>(value.index() + 1);
    sum.Add(&kind, 1);
    switch (value.index()) {
        case 0: {
            const std::uint32_t bits = static_cast<std::uint32_t>(std::get<0>(value));
            sum.Add(&bits, sizeof bits);
            break;
        }
        case 1: {
            // Every NaN reads back as the one quiet NaN, so it is summed as that one.
            const float v = std::isnan(std::get<1>(value)) ? std::numeric_limits<float>::quiet_NaN() : std::get<1>(value);
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            sum.Add(&bits, sizeof bits);
            break;
        }
        default: sum.Add(std::get<2>(value).data(), std::get<2>(value).size());
    }
    return sum.Value();
}

// One row as a value; empty when its kind and stored value disagree.
std::optional<StoreValue> RowValue(sqlite3_stmt* select) {
    const int kind = sqlite3_column_int(select, 1);
    const int type = sqlite3_column_type(select, 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(select, 2);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return StoreValue(std::in_place_index<0>, static_cast<std::int32_t>(v));
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
        // SQLite stores a bound NaN as NULL.
        return StoreValue(std::in_place_index<1>, type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                      : static_cast<float>(sqlite3_column_double(select, 2)));
    } else if (kind == kKindText && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
        return StoreValue(std::in_place_index<2>, ColumnText(select, 2));
    }
    return std::nullopt;
}

// Reads every row into `into`; rows that do not check out (kind and value disagree, or the
// checksum does not match when the schema has one) are left out and their keys listed.
int LoadRows(sqlite3_stmt* select, bool checksummed, MemoryStore::Entries& into, std::vector<std::string>& damaged) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnText(select, 0);
        std::optional<StoreValue> value = RowValue(select);
        if (value && checksummed && sqlite3_column_int64(select, 3) != RowChecksum(key, *value)) value.reset();
        if (value)
            into.insert_or_assign(std::move(key), std::move(*value));
        else
            damaged.push_back(std::move(key));
    }
    sqlite3_reset(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Writable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

bool IsSqliteFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// A connection that can never be made to run code the file brings: no triggers, no views, no
// writable schema, untrusted schema functions off.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

}  // namespace

class SqliteStore::Database {
public:
    enum class Problem { None, InUse, Corrupt, Foreign, Unreadable, Newer, Unwritable };
    struct Outcome {
        Problem problem = Problem::None;
        std::string reason;
        bool inspected = false;            // the checks passed and the mirror holds the file's values
        std::vector<std::string> damaged;  // keys dropped for failing their checksum
        fs::path keptAt;                   // copy kept before the file was changed (damage, upgrade)
        int migratedFrom = 0;              // schema version upgraded from, 0 when none
    };

    static const char* Tag(Problem problem) {
        switch (problem) {
            case Problem::Newer: return "newer";
            case Problem::Foreign: return "foreign";
            case Problem::Unreadable: return "unreadable";
            default: return "corrupt";
        }
    }

    // Opens `file` as a store and fills `mirror`. Everything is read and checked before the first
    // write, so a refused file is left byte for byte as found (the connection closes without a
    // checkpoint). When the checks pass but the file cannot be written, `mirror` still holds its
    // values and the outcome is Unwritable. `fresh`: the file is missing or empty.
    static Outcome Open(const fs::path& file, bool fresh, const SqliteStoreOptions& options,
                        std::unique_ptr<Database>& out, MemoryStore::Entries& mirror) {
        auto db = std::make_unique<Database>();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | (fresh ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
        db->connection.reset(raw);
        if (rc != SQLITE_OK) return Fail(raw, rc, "opening");
        Harden(raw);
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
        std::vector<std::string> check;
        if ((rc = QueryTexts(raw, "PRAGMA integrity_check", check)) != SQLITE_OK)
            return Fail(raw, rc, "checking integrity");
        if (check != std::vector<std::string>{"ok"}) return {Problem::Corrupt, "integrity check: " + OneLine(check)};

        Outcome outcome;
        if ((rc = CheckSchema(raw, version, outcome)) != SQLITE_OK) return Fail(raw, rc, "reading the schema");
        if (outcome.problem != Problem::None) return outcome;

        MemoryStore::Entries loaded;
        if (version > 0) {
            SqliteStatement select = Prepare(
                raw, version >= 2 ? "SELECT key, kind, value, checksum FROM entries" : "SELECT key, kind, value FROM entries",
                rc);
            if (rc == SQLITE_OK) rc = LoadRows(select.get(), version >= 2, loaded, outcome.damaged);
            if (rc != SQLITE_OK) return Fail(raw, rc, "reading the values");
        }
        // Inspection over: from here on the file is a store and its values are known.
        mirror = std::move(loaded);
        outcome.inspected = true;

        const bool upgrade = version > 0 && version < kSchemaVersion;
        if (upgrade || !outcome.damaged.empty()) {
            std::error_code error;
            outcome.keptAt = CopyAside(file, upgrade ? "v" + std::to_string(version) : std::string("damaged"), error);
            if (outcome.keptAt.empty()) return Unwritable(outcome, "keeping a copy before changing it: " + error.message());
        }
        if (sqlite3_db_readonly(raw, "main") == 1) return Unwritable(outcome, "the file is read-only");

        std::string mode;
        if ((rc = QueryText(raw, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
            return Unwritable(outcome, raw, rc, "switching to the WAL journal");
        if (mode != "wal") return Unwritable(outcome, "journal mode stays \"" + mode + "\", WAL refused");
        if ((rc = Exec(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
            return Unwritable(outcome, raw, rc, "setting synchronous");

        {
            // Taking the write lock here proves the file is ours and writable before it is used.
            SqliteTransaction transaction(raw);
            if ((rc = transaction.BeginResult()) != SQLITE_OK) return Unwritable(outcome, raw, rc, "taking the write lock");
            if (version < kSchemaVersion) {
                // A new file gets the schema; an older one is rebuilt with checksums from the
                // values just read (its copy is kept), in the same transaction.
                if (version > 0 && (rc = Exec(raw, "DROP TABLE entries")) != SQLITE_OK)
                    return Unwritable(outcome, raw, rc, "upgrading the schema");
                if ((rc = Exec(raw, kSchemaV2)) != SQLITE_OK) return Unwritable(outcome, raw, rc, "creating the schema");
                if ((rc = Exec(raw, "PRAGMA user_version=" + std::to_string(kSchemaVersion))) != SQLITE_OK)
                    return Unwritable(outcome, raw, rc, "writing the schema version");
            }
            if ((rc = db->PrepareWrites()) != SQLITE_OK) return Unwritable(outcome, raw, rc, "preparing statements");
            if (version < kSchemaVersion && version > 0)
                for (auto it = mirror.begin(); rc == SQLITE_OK && it != mirror.end(); ++it) rc = db->Upsert(it->first, it->second);
            for (auto it = outcome.damaged.begin(); rc == SQLITE_OK && it != outcome.damaged.end(); ++it)
                if (!mirror.contains(*it)) rc = db->Delete(*it);
            if (rc != SQLITE_OK) return Unwritable(outcome, raw, rc, "rewriting the values");
            if ((rc = transaction.Commit()) != SQLITE_OK) return Unwritable(outcome, raw, rc, "committing");
        }
        if (upgrade) outcome.migratedFrom = static_cast<int>(version);

        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        out = std::move(db);
        return outcome;
    }

    // Best-effort read of a file this store cannot open for writing (another connection holds it,
    // or it cannot be written): a read-only connection that never writes, waits or checkpoints.
    // Returns the number of values read, or -1.
    static long Snapshot(const fs::path& file, bool mayBeImmutable, MemoryStore::Entries& mirror) {
        for (const bool immutable : {false, true}) {
            // A read-only folder cannot take the -shm a WAL reader wants; immutable reads need none,
            // but they ignore locks too, so only a file nobody else holds is read that way.
            if (immutable && !mayBeImmutable) break;
            const std::string uri = "file:" + UriPath(file) + (immutable ? "?immutable=1" : "");
            sqlite3* raw = nullptr;
            int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
            SqliteConnection connection(raw);
            if (rc != SQLITE_OK) continue;
            Harden(raw);
            long long version = 0;
            if (QueryInt(raw, "PRAGMA user_version", version) != SQLITE_OK || version < 1 || version > kSchemaVersion) continue;
            Outcome schema;
            if (CheckSchema(raw, version, schema) != SQLITE_OK || schema.problem != Problem::None) continue;
            SqliteStatement select = Prepare(
                raw, version >= 2 ? "SELECT key, kind, value, checksum FROM entries" : "SELECT key, kind, value FROM entries",
                rc);
            if (rc != SQLITE_OK) continue;
            MemoryStore::Entries loaded;
            std::vector<std::string> damaged;
            if (LoadRows(select.get(), version >= 2, loaded, damaged) != SQLITE_OK) continue;
            mirror = std::move(loaded);
            return static_cast<long>(mirror.size());
        }
        return -1;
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
        sqlite3_bind_int64(s, 4, RowChecksum(key, value));
        WritePoint();
        return Run(s);
    }

    int Delete(const std::string& key) {
        sqlite3_bind_text(erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        WritePoint();
        return Run(erase.get());
    }

    int DeleteAll() {
        WritePoint();
        return Run(eraseAll.get());
    }

    sqlite3* Raw() const { return connection.get(); }

    // Statements are finalized before the connection closes (reverse declaration order).
    SqliteConnection connection;
    SqliteStatement upsert, erase, eraseAll;

private:
    int PrepareWrites() {
        int rc = SQLITE_OK;
        upsert = Prepare(Raw(), "INSERT OR REPLACE INTO entries(key, kind, value, checksum) VALUES(?1, ?2, ?3, ?4)", rc);
        if (rc == SQLITE_OK) erase = Prepare(Raw(), "DELETE FROM entries WHERE key = ?1", rc);
        if (rc == SQLITE_OK) eraseAll = Prepare(Raw(), "DELETE FROM entries", rc);
        return rc;
    }

    // Sets `outcome` to Foreign unless the schema is exactly the store's own for `version`.
    static int CheckSchema(sqlite3* db, long long version, Outcome& outcome) {
        int rc = SQLITE_OK;
        SqliteStatement statement = Prepare(db, "SELECT type, name, sql FROM sqlite_schema", rc);
        if (rc != SQLITE_OK) return rc;
        std::vector<std::string> objects;
        bool own = false;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            const std::string type = ColumnText(statement.get(), 0), name = ColumnText(statement.get(), 1);
            const std::string sql = ColumnText(statement.get(), 2);
            const char* expected = version == 1 ? kSchemaV1 : version == 2 ? kSchemaV2 : nullptr;
            if (type == "table" && name == "entries" && expected && sql == expected && !own)
                own = true;
            else
                objects.push_back(type + " '" + name + "'");
        }
        if (rc != SQLITE_DONE) return rc;
        if (!objects.empty())
            outcome = {Problem::Foreign, "not a store file (holds " + OneLine(objects) + ")"};
        else if (version > 0 && !own)
            outcome = {Problem::Foreign, "not a store file (no entries table)"};
        return SQLITE_OK;
    }

    static std::string UriPath(const fs::path& file) {
        std::string out;
        for (const char c : fs::absolute(file).string()) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        return out;
    }

    static Outcome Fail(sqlite3* db, int rc, const char* doing) {
        Problem problem;
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: problem = Problem::InUse; break;
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
            case SQLITE_FORMAT: problem = Problem::Corrupt; break;
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
            case SQLITE_AUTH: problem = Problem::Unwritable; break;
            default: problem = Problem::Unreadable;
        }
        return {problem, std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    }

    // After the file checked out, a failure to write is never damage: the file stays as it is.
    static Outcome Unwritable(Outcome outcome, std::string reason) {
        outcome.problem = Problem::Unwritable;
        outcome.reason = std::move(reason);
        return outcome;
    }
    static Outcome Unwritable(Outcome outcome, sqlite3* db, int rc, const char* doing) {
        const Outcome failed = Fail(db, rc, doing);
        outcome.problem = failed.problem == Problem::InUse ? Problem::InUse : Problem::Unwritable;
        outcome.reason = failed.reason;
        return outcome;
    }

    int Run(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) NoteFailure();
        sqlite3_reset(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

public:
    // The OS error of the last failed write, read before a rollback can overwrite it.
    int failedErrno = 0;
    void NoteFailure() {
        const int system = sqlite3_system_errno(Raw());
        failedErrno = system != 0 ? system : errno;
    }
};

SqliteStore::SqliteStore(fs::path file, SqliteStoreOptions options) {
    // Past the file size limit a write is to fail like one on a full disk, not kill the game.
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
    _report.file = std::move(file);
    Open(options);
#ifdef FOOTFALL_FAULT_INJECTION
    if (g_killAt < 0) {
        const char* at = std::getenv("FOOTFALL_STORE_KILL_AT");
        g_killAt = at ? std::atoi(at) : 0;
    }
#endif
}

SqliteStore::~SqliteStore() {
    if (!_db || !_unsaved) return;
    SaveEverything();
    if (_unsaved)
        engine::Log().error("Store: the last changes could not be saved to {} at exit either ({}); they are lost",
                            _report.file.string(), _problem);
}

#ifdef FOOTFALL_FAULT_INJECTION
void SqliteStore::KillAtWritePoint(int n) { g_killAt = n; }
#endif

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
        NotSaving("the save file is not a regular file");
        return;
    }
    if (existed) {
        // Permissions are the owner's business, not damage: such a file stays where it is.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            _report.status = StoreOpenStatus::MemoryOnly;
            _report.reason = std::string("cannot be read (") + std::strerror(errno) + ")";
            log.error("Store: {} {}; left it in place and running in memory on defaults, nothing will be saved", name,
                      _report.reason);
            NotSaving("the save file cannot be read");
            return;
        }
        if (fd >= 0) ::close(fd);
    }
    const bool empty = existed && fs::file_size(file, error) == 0 && !error;
    if (empty) log.info("Store: {} is empty; starting a new store in it", name);

    Database::Outcome first;
    if (existed && !empty && !IsSqliteFile(file))
        first = {Problem::Foreign, "not a store file (no SQLite header)"};  // not even opened: left as it is
    else
        first = Database::Open(file, !existed || empty, options, _db, _mirror);
    if (first.problem == Problem::None) {
        _report.status = existed && !empty ? StoreOpenStatus::Opened : StoreOpenStatus::Created;
        if (first.migratedFrom > 0)
            log.info("Store: upgraded {} from schema version {} to {}; the file as it was is kept at {}", name,
                     first.migratedFrom, kSchemaVersion, first.keptAt.string());
        if (!first.damaged.empty())
            log.warn("Store: {} values in {} failed their check ({}); they read as defaults, and the file as it was is "
                     "kept at {}",
                     first.damaged.size(), name, OneLine(first.damaged), first.keptAt.string());
        return;
    }
    // SQLite cannot always tell "may not write" from "cannot read" (a WAL file in a read-only
    // folder fails as an I/O error), so a file or folder without write access is never damage.
    if (first.problem == Problem::Unreadable && existed && !Writable(file)) first.problem = Problem::Unwritable;
    _report.reason = first.reason;

    if (!existed) {
        _report.status = StoreOpenStatus::MemoryOnly;
        log.error("Store: could not create {} ({}); running in memory on defaults, nothing will be saved", name,
                  first.reason);
        NotSaving("the save file cannot be created");
        return;
    }

    if (first.problem == Problem::InUse || first.problem == Problem::Unwritable) {
        const bool inUse = first.problem == Problem::InUse;
        _report.status = inUse ? StoreOpenStatus::InUse : StoreOpenStatus::ReadOnly;
        long values = first.inspected ? static_cast<long>(_mirror.size()) : Database::Snapshot(file, !inUse, _mirror);
        const std::string what = inUse ? "is in use (locked by another connection: " + first.reason + ")"
                                       : "cannot be written (" + first.reason + ")";
        if (values >= 0)
            log.warn("Store: {} {}; left it untouched and running in memory on its {} saved values, changes made in "
                     "this session will not be saved",
                     name, what, values);
        else
            log.warn("Store: {} {}; left it untouched and running in memory on defaults since it could not be read, "
                     "changes made in this session will not be saved",
                     name, what);
        NotSaving(inUse ? "the save file is in use" : "the save file cannot be written");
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
        NotSaving("the save file cannot be used");
        return;
    }

    const Database::Outcome fresh = Database::Open(file, true, options, _db, _mirror);
    if (fresh.problem == Problem::None) {
        _report.status = StoreOpenStatus::MovedAside;
        log.warn("Store: {} was unusable ({}); moved it to {} and started on defaults in a fresh file", name,
                 first.reason, _report.movedTo.string());
        return;
    }
    _db.reset();
    _mirror.clear();
    _report.status = StoreOpenStatus::MemoryOnly;
    log.error("Store: {} was unusable ({}); moved it to {}, but a fresh file could not be created ({}); running in "
              "memory on defaults, nothing will be saved",
              name, first.reason, _report.movedTo.string(), fresh.reason);
    NotSaving("the save file cannot be created");
}

const StoreValue* SqliteStore::Find(const std::string& key) const {
    auto it = _mirror.find(key);
    return it == _mirror.end() ? nullptr : &it->second;
}

void SqliteStore::Put(const std::string& key, StoreValue value) {
    const auto it = _mirror.insert_or_assign(key, std::move(value)).first;
    if (Held(&key)) return;
    if (_unsaved) {
        SaveEverything();
        return;
    }
    AfterWrite(_db->Upsert(key, it->second), "the value of", &key);
}

void SqliteStore::Erase(const std::string& key) {
    _mirror.erase(key);
    if (Held(&key)) return;
    if (_unsaved) {
        SaveEverything();
        return;
    }
    AfterWrite(_db->Delete(key), "the removal of", &key);
}

void SqliteStore::EraseAll() {
    _mirror.clear();
    if (Held(nullptr)) return;
    if (_unsaved) {
        SaveEverything();
        return;
    }
    AfterWrite(_db->DeleteAll(), "the removal of all values", nullptr);
}

bool SqliteStore::Held(const std::string* key) {
    if (!_db) {
        _unsaved = true;  // running in memory: this change will not be saved
        return true;
    }
    if (_groupDepth == 0) return false;
    if (!key)
        _groupAll = true;
    else if (std::find(_groupKeys.begin(), _groupKeys.end(), *key) == _groupKeys.end())
        _groupKeys.push_back(*key);
    return true;
}

void SqliteStore::BeginGroup() { ++_groupDepth; }

void SqliteStore::EndGroup() {
    if (_groupDepth == 0 || --_groupDepth > 0) return;
    const bool wrote = _groupAll || !_groupKeys.empty();
    if (_db && wrote) {
        if (_unsaved || _groupAll) {
            // A full rewrite is one transaction too.
            const bool wasUnsaved = _unsaved;
            const int rc = SaveEverything();
            if (rc != SQLITE_OK && !wasUnsaved) AfterWrite(rc, "the removal of all values", nullptr);
        } else {
            const int rc = SaveGroup();
            if (rc != SQLITE_OK) {
                std::string keys;
                for (const std::string& k : _groupKeys) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
                AfterWrite(rc, "together the values of " + keys, nullptr);
            }
        }
    }
    _groupKeys.clear();
    _groupAll = false;
}

int SqliteStore::SaveGroup() {
    SqliteTransaction transaction(_db->Raw());
    int rc = transaction.BeginResult();
    for (auto key = _groupKeys.begin(); rc == SQLITE_OK && key != _groupKeys.end(); ++key) {
        const auto it = _mirror.find(*key);
        rc = it == _mirror.end() ? _db->Delete(*key) : _db->Upsert(*key, it->second);
    }
    if (rc == SQLITE_OK) {
        WritePoint();
        if ((rc = transaction.Commit()) != SQLITE_OK) _db->NoteFailure();
    }
    return rc;
}

bool SqliteStore::Flush() {
    if (_db && _unsaved && _groupDepth == 0) SaveEverything();
    return Saved();
}

void SqliteStore::AfterWrite(int result, std::string_view what, const std::string* key) {
    if (result == SQLITE_OK) return;
    _unsaved = true;
    const std::string error = sqlite3_errstr(result);
    const std::string problem = SaveProblemOf(result, _db->failedErrno);
    const std::string subject = key ? fmt::format("{} \"{}\"", what, *key) : std::string(what);
    engine::Log().error("Store: could not save {} to {} ({}: {}); the values stay in memory and are all saved again with "
                        "the next change or at exit",
                        subject, _report.file.string(), problem, error);
    if (problem != _problem) engine::Notices::Post("Progress could not be saved: " + problem);
    _problem = problem;
}

int SqliteStore::SaveEverything() {
    int rc;
    {
        SqliteTransaction transaction(_db->Raw());
        rc = transaction.BeginResult();
        if (rc == SQLITE_OK) rc = _db->DeleteAll();
        for (auto it = _mirror.begin(); rc == SQLITE_OK && it != _mirror.end(); ++it) rc = _db->Upsert(it->first, it->second);
        if (rc == SQLITE_OK) {
            WritePoint();
            if ((rc = transaction.Commit()) != SQLITE_OK) _db->NoteFailure();
        }
    }
    if (rc != SQLITE_OK) return rc;  // still failing: already reported
    _unsaved = false;
    engine::Log().info("Store: {} accepts writes again; all {} values saved", _report.file.string(), _mirror.size());
    if (!_problem.empty()) engine::Notices::Post("Progress saved");
    _problem.clear();
    return SQLITE_OK;
}

}  // namespace engine::store
