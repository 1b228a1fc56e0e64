/*
 * Wraps one use of a prepared statement: values are bound, rows are stepped and columns read, and
 * the destructor leaves the statement ready for its next use. SQLite's error codes become
 * StorageError carrying the connection's own message. Columns may be read only after step() has
 * returned true, and before the next step.
 */
#include "backoffice/storage/SqliteStatement.h"

#include <sqlite3.h>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// The message belongs to the connection and is replaced by later calls on it, so it is read at
// once.
void check(sqlite3_stmt* statement, int rc, const char* what) {
    if (rc == SQLITE_OK) return;
    throw StorageError(std::string(what) + ": " + sqlite3_errmsg(sqlite3_db_handle(statement)));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

// Resetting keeps the bindings, so they are cleared separately; otherwise a parameter left unbound
// next time would silently reuse the old value instead of being NULL.
SqliteStatement::~SqliteStatement() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view may refer to a
    // temporary.
    check(statement_,
          sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "binding a value");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    check(statement_, sqlite3_bind_int64(statement_, index, value), "binding a value");
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    check(statement_, sqlite3_bind_null(statement_, index), "binding a value");
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StorageError(std::string("database statement failed: ") +
                       sqlite3_errmsg(sqlite3_db_handle(statement_)));
}

// Any rows that do come back are stepped over and discarded.
void SqliteStatement::run() {
    while (step()) {
    }
}

std::int64_t SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the byte
    // count must describe the converted form. NULL becomes an empty string; isNull tells the two
    // apart.
    const auto* data = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace dd::backoffice
