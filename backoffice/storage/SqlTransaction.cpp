#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {

SqlTransaction::SqlTransaction(SqlConnection& connection, Kind kind, Changes changes)
    : connection_(connection), kind_(kind) {
    connection_.willChange(std::move(changes));
    connection_.begin(kind);
}

SqlTransaction::SqlTransaction(SqlConnection& connection,
                               std::span<const std::string_view> retailers)
    : connection_(connection), kind_(Kind::Write) {
    connection_.willChange(Changes::sales(retailers));
    connection_.beginFor(retailers);
}

SqlTransaction::~SqlTransaction() {
    if (!open_) return;
    try {
        connection_.end(false);
    } catch (...) {
        // The database may already have rolled back on its own (a full disk, a lost server).
    }
}

void SqlTransaction::commit() {
    connection_.end(true);
    open_ = false;
    if (kind_ != Kind::Read) connection_.writeCommitted();
}

}  // namespace dd::backoffice
