#include "backoffice/storage/SqliteTransaction.h"

namespace dd::backoffice {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, Kind kind)
    : connection_(connection) {
    connection_.exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
    if (!open_) return;
    try {
        connection_.exec("ROLLBACK");
    } catch (...) {
        // SQLite may already have rolled back on its own (for example after a full disk).
    }
}

void SqliteTransaction::commit() {
    connection_.exec("COMMIT");
    open_ = false;
}

}  // namespace dd::backoffice
