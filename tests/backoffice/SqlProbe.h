#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace dd::backoffice::test {

// Reads one number from the database file behind the storage's back, as an operator's sqlite3
// shell would; -1 when the query fails.
inline std::int64_t sqlNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace dd::backoffice::test
