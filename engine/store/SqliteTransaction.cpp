/*
 * Issues BEGIN, COMMIT and ROLLBACK over one borrowed connection, with _open telling the
 * destructor whether a transaction is still pending.
 */
#include "engine/store/SqliteTransaction.h"

#include <sqlite3.h>

namespace engine::store {

SqliteTransaction::SqliteTransaction(sqlite3* db)
    : _db(db), _beginResult(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) {
    _open = _beginResult == SQLITE_OK;
}

SqliteTransaction::~SqliteTransaction() {
    if (_open) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqliteTransaction::Commit() {
    // A failed begin reports its own code again; a second commit after a successful one gives
    // SQLITE_MISUSE.
    if (!_open) return _beginResult == SQLITE_OK ? SQLITE_MISUSE : _beginResult;
    const int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) _open = false;
    return rc;
}

}  // namespace engine::store
