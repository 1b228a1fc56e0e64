/*
 * Runs one prepared SQLite statement: values are bound by index, step() moves from row to row, and
 * the column readers take values from the current row. SQLite's error codes from binding and
 * stepping become StorageError with the connection's message. Once stepped, a statement needs
 * reset() before it is bound again, as SQLite refuses to bind in the middle of a run.
 */
#include "backoffice/storage/SqliteCursor.h"

#include <sqlite3.h>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

void check(sqlite3_stmt* statement, int rc, const char* what) {
    if (rc == SQLITE_OK) return;
    throw StorageError(std::string(what) + ": " + sqlite3_errmsg(sqlite3_db_handle(statement)));
}

}  // namespace

void SqliteCursor::reset() {
    // The result is ignored, as it only repeats the error of the last step. Bindings survive a
    // reset, so they are cleared separately.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteCursor::bind(int index, std::string_view text) {
    check(statement_,
          sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "binding a value");
}

void SqliteCursor::bind(int index, std::int64_t value) {
    check(statement_, sqlite3_bind_int64(statement_, index, value), "binding a value");
}

void SqliteCursor::bindNull(int index) {
    check(statement_, sqlite3_bind_null(statement_, index), "binding a value");
}

bool SqliteCursor::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StorageError(std::string("database statement failed: ") +
                       sqlite3_errmsg(sqlite3_db_handle(statement_)));
}

std::int64_t SqliteCursor::int64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteCursor::text(int column) const {
    const auto* data = sqlite3_column_text(statement_, column);
    // Asked after the text, whose conversion can change the size. NULL reads as an empty string
    // here; isNull() tells the two apart.
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool SqliteCursor::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace dd::backoffice
