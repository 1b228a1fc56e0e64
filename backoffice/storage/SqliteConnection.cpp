#include "backoffice/storage/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "backoffice/storage/SqliteLogSync.h"
#include "backoffice/storage/SqliteLogWrites.h"
#include "backoffice/storage/SqliteWalIndex.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

constexpr auto kBusyTimeout = std::chrono::seconds(5);
// Pages in the log from which a commit copies it back into the file: SQLite's own threshold.
constexpr int kCheckpointOnCommitFrom = 1000;
}  // namespace

// SQLite's own busy timeout sleeps in steps of up to 100 ms; a writer waiting behind a commit
// that takes a few hundred microseconds would lose whole milliseconds. This one polls finely
// at first and backs off to a millisecond.
int SqliteConnection::onBusy(void* self, int attempt) {
    auto& connection = *static_cast<SqliteConnection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) connection.busySince_ = now;
    if (now - connection.busySince_ >= kBusyTimeout) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(1000, 20 * (attempt + 1))));
    return 1;
}

SqliteConnection::SqliteConnection(const std::string& path, Mode mode, Checkpoints checkpoints)
    : checkpoints_(checkpoints),
      checkpointFrom_(checkpoints == Checkpoints::OnCommit ? kCheckpointOnCommitFrom
                                                           : kCheckpointBehindCheckpointerFrom) {
    // SQLite's memory statistics take a global mutex on every allocation, which many threads
    // reading at once fight over; nothing here reads them. Only possible before first use.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, sqliteLogWritesVfs()) != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database '" + path + "': " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    dropRolledBackLogWrites(db_);
    sqlite3_busy_handler(db_, &SqliteConnection::onBusy, this);
    // In place of SQLite's own hook, which only checkpoints.
    sqlite3_wal_hook(db_, &SqliteConnection::onLogged, this);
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
    if (const auto found = statements_.find(sql); found != statements_.end()) {
        return SqlStatement(*found->second);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        throw StorageError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
    }
    auto& cursor = statements_.emplace(std::string(sql), std::make_unique<SqliteCursor>(statement))
                       .first->second;
    return SqlStatement(*cursor);
}

int SqliteConnection::onLogged(void* self, sqlite3* db, const char* name, int frames) {
    auto& connection = *static_cast<SqliteConnection*>(self);
    connection.logged_ = true;
    if (frames < connection.checkpointFrom_) return SQLITE_OK;
    if (connection.checkpoints_ == Checkpoints::ByCheckpointer) {
        // A copy takes milliseconds: done once the commit has returned (finishCommits).
        connection.logLong_ = true;
        return SQLITE_OK;
    }
    // Passive, as SQLite's own: a reader or another checkpoint in the way leaves it to the next
    // commit.
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void SqliteConnection::finishCommits() {
    if (!logLong_) return;
    logLong_ = false;
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::shared_ptr<LogSync> SqliteConnection::syncCommitsBehind() {
    // The log is opened (and created) by the connection's first read in WAL mode.
    exec("PRAGMA schema_version");
    if (walIndex() == nullptr) return nullptr;
    std::shared_ptr<LogSync> log;
    try {
        log =
            std::make_shared<SqliteLogSync>(std::string(sqlite3_db_filename(db_, "main")) + "-wal");
    } catch (const StorageError&) {
        return nullptr;
    }
    exec("PRAGMA synchronous=NORMAL");
    return log;
}

void SqliteConnection::syncCommitsWithin() {
    // A setting of the connection's, which reads and writes nothing.
    syncsBehindForGood_ =
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK;
}

void SqliteConnection::recordCommitsIn(std::shared_ptr<SqliteOwnCommits> own) {
    own_ = std::move(own);
}

void SqliteConnection::begin(TransactionKind kind) {
    writing_ = kind != TransactionKind::Read;
    if (kind == TransactionKind::Read) {
        exec("BEGIN");
        return;
    }
    exec("BEGIN IMMEDIATE");
}

void SqliteConnection::end(bool commit) {
    endTransaction(commit);
    if (!holdsCommitWork()) finishCommits();
}

void SqliteConnection::endTransaction(bool commit) {
    const bool write = commit && writing_ && own_ && changeClock() != nullptr;
    writing_ = false;
    if (write) {
        commitWrite();
        return;
    }
    takeChanges();
    exec(commit ? "COMMIT" : "ROLLBACK");
}

void SqliteConnection::commitWrite() {
    const Changes changes = takeChanges();
    // The write lock is held since BEGIN IMMEDIATE: the header counts every commit before
    // this one, and no other can come between.
    if (index_ == nullptr) index_ = walIndex();
    const std::optional<std::uint32_t> before = index_ ? walCommitCount(index_) : std::nullopt;
    if (!before) {
        exec("COMMIT");
        return;
    }
    const std::uint32_t number = *before + 1;
    own_->expect(number);
    logged_ = false;
    try {
        exec("COMMIT");
    } catch (...) {
        // Only a commit in the log counts: without one the number is someone else's.
        if (logged_) changeClock()->changed(changes);
        own_->settle(number, logged_);
        throw;
    }
    // Told before the number is settled, so that the watch, seeing it settled, takes the
    // change as told. A commit that wrote nothing took no number.
    if (logged_) changeClock()->changed(changes);
    own_->settle(number, logged_);
}

const void* SqliteConnection::walIndex() {
    // The index's regions are 32 KiB each; the header is at the start of the first.
    constexpr int kRegionBytes = 32768;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2 ||
        file->pMethods->xShmMap == nullptr) {
        return nullptr;
    }
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK) return nullptr;
    return const_cast<const void*>(region);
}

}  // namespace dd::backoffice
