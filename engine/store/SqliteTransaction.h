#pragma once
// Internal to the store module: a write transaction that rolls back unless Commit() succeeded,
// so an early return or a failed step can never leave half a change behind.
struct sqlite3;

namespace engine::store {

class SqliteTransaction {
public:
    // Starts with BEGIN IMMEDIATE: the write lock is taken now, not at the first write.
    explicit SqliteTransaction(sqlite3* db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // SQLITE_OK when the transaction is open.
    int BeginResult() const { return _beginResult; }
    // Commits; returns the SQLite result code. After a failure the destructor rolls back.
    int Commit();

private:
    sqlite3* _db;
    int _beginResult;
    bool _open = false;
};

}  // namespace engine::store
