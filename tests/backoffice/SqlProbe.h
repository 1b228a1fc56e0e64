#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace dd::backoffice::test {

// Runs one statement on the database behind the storage's back, as an operator's SQL shell
// would. `db` is what --db takes: a file path or a PostgreSQL URI. nullopt when the statement
// is refused; otherwise the first column of the first row, or "" without rows.
inline std::optional<std::string> sqlRun(const std::string& db, const std::string& sql) {
    std::optional<std::string> outcome;
    if (db.starts_with("postgresql://")) {
        PGconn* conn = PQconnectdb(db.c_str());
        PGresult* result = PQexec(conn, sql.c_str());
        const auto status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            const bool any =
                status == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0);
            outcome = any ? PQgetvalue(result, 0, 0) : "";
        }
        PQclear(result);
        PQfinish(conn);
        return outcome;
    }
    sqlite3* sqlite = nullptr;
    if (sqlite3_open_v2(db.c_str(), &sqlite, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(sqlite, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(sqlite, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                outcome = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            } else if (rc == SQLITE_DONE) {
                outcome = "";
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(sqlite);
    return outcome;
}

// One number read behind the storage's back; -1 when the query fails or returns no number.
inline std::int64_t sqlNumber(const std::string& db, const std::string& sql) {
    const auto text = sqlRun(db, sql);
    if (!text || text->empty()) return -1;
    return std::stoll(*text);
}

inline bool sqlExecute(const std::string& db, const std::string& sql) {
    return sqlRun(db, sql).has_value();
}

}  // namespace dd::backoffice::test
