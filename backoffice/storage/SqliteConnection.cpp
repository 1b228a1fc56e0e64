#include "backoffice/storage/SqliteConnection.h"

#include <sqlite3.h>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, Mode mode) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database '" + path + "': " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        exec("PRAGMA foreign_keys=ON");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
    } catch (const StorageError& error) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database '" + path + "': " + error.what());
    }
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, cursor] : statements_) sqlite3_finalize(cursor->statement());
    sqlite3_close(db_);
}

void SqliteConnection::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return;
    const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw StorageError(reason);
}

SqlStatement SqliteConnection::prepare(std::string_view sql) {
    const std::string key(sql);
    if (const auto found = statements_.find(key); found != statements_.end()) {
        return SqlStatement(*found->second);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &statement, nullptr) !=
        SQLITE_OK) {
        throw StorageError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
    }
    auto& cursor =
        statements_.emplace(key, std::make_unique<SqliteCursor>(statement)).first->second;
    return SqlStatement(*cursor);
}

void SqliteConnection::begin(TransactionKind kind) {
    exec(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

}  // namespace dd::backoffice
