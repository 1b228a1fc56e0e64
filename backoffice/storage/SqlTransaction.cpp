#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {

SqlTransaction::SqlTransaction(SqlConnection& connection, Kind kind) : connection_(connection) {
    connection_.begin(kind);
}

SqlTransaction::~SqlTransaction() {
    if (!open_) return;
    try {
        connection_.exec("ROLLBACK");
    } catch (...) {
        // The database may already have rolled back on its own (a full disk, a lost server).
    }
}

void SqlTransaction::commit() {
    connection_.exec("COMMIT");
    open_ = false;
}

}  // namespace dd::backoffice
