/*
 * Stores typed key-value pairs in one SQLite table through five statements that are prepared once
 * at opening and reused by later calls. A setter binds key, kind and value and steps the upsert; a
 * getter steps the select, compares the stored kind and reads the value column before the
 * statement is reset. The connection and statements are shared without a lock
 * (SQLITE_OPEN_NOMUTEX), so calls from different threads must not overlap. If neither the file nor
 * an in-memory database opens, the statement pointers are null: reads give the fallback and writes
 * do nothing.
 */
#include "platform/Preferences.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/Log.h"

namespace dd {
namespace {

// Resets a statement when the caller is done with it, so no read stays open across writes.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        // The getters create this before they know whether select_ exists, so a null statement has
        // to pass through.
        if (statement) {
            sqlite3_reset(statement);
            // A reset alone keeps the bound values, so they are dropped separately.
            sqlite3_clear_bindings(statement);
        }
    }
};

// Parameter 1 is the key in the select, upsert and delete statements alike. The length is passed
// because a string_view need not end in a zero, and SQLITE_TRANSIENT makes SQLite copy the bytes
// before the call returns.
bool bindKey(sqlite3_stmt* statement, std::string_view key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) {
    // Only keeps create_directories from throwing; a folder that could not be made shows up as a
    // failed open below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (open(file.string())) {
        persistent_ = true;
        return;
    }
    // A failed open can leave a connection and some prepared statements behind; they are released
    // before the same members are filled again.
    close();
    if (!open(":memory:")) close();
}

Preferences::~Preferences() {
    close();
}

bool Preferences::open(const std::string& name) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands back a connection even on failure, which is where reportError() gets
    // the reason and why the caller still has to close().
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        reportError(name);
        return false;
    }
    // A lock held by another connection is waited for up to 2000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    // In a STRICT table an ANY column keeps a value as it was bound, so the text "12" stays text
    // and is not turned into a number.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS preferences("
        "  key TEXT PRIMARY KEY NOT NULL,"
        "  kind INTEGER NOT NULL,"
        "  value ANY) STRICT;";
    char* message = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::error(std::string("ERROR : ") + name + ": " + (message ? message : "setup failed"));
        sqlite3_free(message);
        return false;
    }
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"SELECT kind, value FROM preferences WHERE key = ?1", &select_},
        {"INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
         &upsert_},
        {"DELETE FROM preferences WHERE key = ?1", &remove_},
        {"DELETE FROM preferences", &removeAll_},
        {"SELECT key FROM preferences ORDER BY key", &list_},
    };
    for (const auto& [sql, statement] : statements) {
        // On failure the statements prepared so far stay in their members until close() finalizes
        // them.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            reportError(name);
            return false;
        }
    }
    return true;
}

// Statements go first, because sqlite3_close refuses a connection that still has some. The null
// pointers make a second call harmless and are what the other methods test for.
void Preferences::close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &remove_, &removeAll_, &list_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

Preferences::Batch::Batch(Preferences& preferences) : preferences_(preferences) {
    sqlite3* db = preferences_.db_;
    // Autocommit is off inside a transaction, so a batch made within another leaves open_ false
    // and its writes belong to the outer one.
    if (!db || !sqlite3_get_autocommit(db)) return;
    // IMMEDIATE takes the write lock now, not at the first write. If that fails, the writes that
    // follow still run, each in its own transaction.
    open_ = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!open_) preferences_.reportError("preference batch");
}

Preferences::Batch::~Batch() {
    if (!open_) return;
    sqlite3* db = preferences_.db_;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    preferences_.reportError("preference batch");
    // A failed COMMIT can leave the transaction open; rolling back drops the batch's writes and
    // returns the connection to autocommit. The error is reported first, since this call would
    // replace its message.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Preferences::reportError(std::string_view what) const {
    std::string text = "ERROR : ";
    text += what;
    text += ": ";
    // The message belongs to the latest call on the connection, so report before making another
    // one.
    text += db_ ? sqlite3_errmsg(db_) : "out of memory";
    Log::error(text);
}

bool Preferences::find(std::string_view key, Kind kind) const {
    if (!select_ || !bindKey(select_, key)) return false;
    if (sqlite3_step(select_) != SQLITE_ROW) return false;
    // On a mismatch the statement still stands on a row: a key stored by setInt has kind 1, so
    // getString gets false here and relies on its StatementReset to end the read.
    return sqlite3_column_int(select_, 0) == static_cast<int>(kind);
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    StatementReset reset{select_};
    if (!find(key, Kind::String)) return std::string(fallback);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
    // The byte count is taken after the text and keeps zeros inside the string. The copy below is
    // made before the reset invalidates the column memory.
    const int size = sqlite3_column_bytes(select_, 1);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int Preferences::getInt(std::string_view key, int fallback) const {
    StatementReset reset{select_};
    if (!find(key, Kind::Int)) return fallback;
    return sqlite3_column_int(select_, 1);
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    StatementReset reset{select_};
    if (!find(key, Kind::Float)) return fallback;
    return static_cast<float>(sqlite3_column_double(select_, 1));
}

// Looks only for the row and ignores its kind, so it can be true for a key for which getInt still
// gives the fallback.
bool Preferences::hasKey(std::string_view key) const {
    StatementReset reset{select_};
    return select_ && bindKey(select_, key) && sqlite3_step(select_) == SQLITE_ROW;
}

// bindValue fills parameter 3. The first bind that fails ends the chain, so the upsert is not
// stepped and the old value stays.
void Preferences::store(std::string_view key, Kind kind, const auto& bindValue) {
    if (!upsert_) return;
    if (!bindKey(upsert_, key) ||
        sqlite3_bind_int(upsert_, 2, static_cast<int>(kind)) != SQLITE_OK ||
        bindValue(upsert_) != SQLITE_OK) {
        // runWrite() is not reached on this path, so the parameters already bound are dropped
        // here, after the error is reported.
        StatementReset reset{upsert_};
        reportError("preference write");
        return;
    }
    runWrite(upsert_, "preference write");
}

void Preferences::runWrite(sqlite3_stmt* statement, std::string_view what) {
    StatementReset reset{statement};
    if (sqlite3_step(statement) != SQLITE_DONE) reportError(what);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    store(key, Kind::String, [value](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()),
                                 SQLITE_TRANSIENT);
    });
}

void Preferences::setInt(std::string_view key, int value) {
    store(key, Kind::Int, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

void Preferences::setFloat(std::string_view key, float value) {
    store(key, Kind::Float, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

void Preferences::deleteKey(std::string_view key) {
    if (!remove_) return;
    if (!bindKey(remove_, key)) {
        StatementReset reset{remove_};
        reportError("preference delete");
        return;
    }
    runWrite(remove_, "preference delete");
}

void Preferences::deleteAll() {
    if (removeAll_) runWrite(removeAll_, "preference delete");
}

std::vector<std::string> Preferences::keys() const {
    std::vector<std::string> result;
    if (!list_) return result;
    StatementReset reset{list_};
    // The column has SQLite's default binary collation, so keys come in byte order: "Zoom" before
    // "alpha".
    while (sqlite3_step(list_) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
        result.emplace_back(text ? text : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(list_, 0)));
    }
    return result;
}

}  // namespace dd
