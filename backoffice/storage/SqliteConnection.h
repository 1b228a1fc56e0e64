#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "backoffice/core/TextKeyedMap.h"
#include "backoffice/storage/SqlConnection.h"
#include "backoffice/storage/SqliteCursor.h"
#include "backoffice/storage/SqliteOwnCommits.h"

struct sqlite3;

namespace dd::backoffice {

// One SQLite connection with the settings money needs (WAL, synchronous=FULL unless its log is
// synced behind its commits, foreign keys, a busy timeout) and a cache of its prepared
// statements.
class SqliteConnection final : public SqlConnection {
  public:
    enum class Mode { CreateIfMissing, MustExist };
    // Who copies the write-ahead log back into the file: the commit that finds it long (SQLite's
    // way), or a SqliteCheckpointer, with a commit finishing its work when the log outgrows it
    // (at the end of the commit, or in finishCommits() when the connection holds that work).
    enum class Checkpoints { OnCommit, ByCheckpointer };
    // Behind a checkpointer, which copies the log off the commits' way: under a steady stream of
    // commits it never catches up with the newest, so the log could never start again from its
    // beginning and would grow without end (gigabytes a minute under a full load of sales). A
    // commit that finds it this many pages long (64 MiB) copies what is left itself; the log
    // then starts again at the next write. At 25,000 sales a second the log grows by ~130k pages
    // a second: at 4096 pages the batch writer copied most of it itself, every ~30 ms, its next
    // batch waiting each time; at this length the checkpointer's turns copy most of it.
    static constexpr int kCheckpointBehindCheckpointerFrom = 16384;

    // Throws StorageError with the file name and the reason.
    SqliteConnection(const std::string& path, Mode mode,
                     Checkpoints checkpoints = Checkpoints::OnCommit);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void exec(const char* sql) override;
    SqlStatement prepare(std::string_view sql) override;
    // A write transaction is BEGIN IMMEDIATE: SQLite lets one writer in at a time.
    void begin(TransactionKind kind) override;
    // A write's commit is numbered in `own` (recordCommitsIn) and, once in the log, told to
    // the change clock (reportChangesTo).
    void end(bool commit) override;
    void finishCommits() override;
    // Commits then write their frames to the log without syncing it (synchronous=NORMAL),
    // the log synced by the SqliteLogSync returned. Null, the commits staying synced, outside
    // WAL mode or when the log cannot be opened and its folder synced.
    std::shared_ptr<LogSync> syncCommitsBehind() override;
    void syncCommitsWithin() override;
    bool usable() const override { return !syncsBehindForGood_; }

    // Where the commits of its write transactions are numbered, for the commit watch.
    void recordCommitsIn(std::shared_ptr<SqliteOwnCommits> own);

    // The first region of the file's WAL index as SQLite itself maps it for this connection
    // (valid while the connection is open), or null before its first read or outside WAL mode.
    // Taken through SQLite rather than by opening FILE-shm: closing a descriptor of that file
    // would drop every lock this process holds on it, SQLite's among them.
    const void* walIndex();

  private:
    static int onBusy(void* self, int attempt);
    static int onLogged(void* self, sqlite3* db, const char* name, int frames);
    void commitWrite();
    void endTransaction(bool commit);

    sqlite3* db_ = nullptr;
    bool writing_ = false;
    // Set when a commit of this connection reached the log (SQLite's WAL hook).
    bool logged_ = false;
    const Checkpoints checkpoints_;
    // The log's length in pages from which a commit copies it back into the file.
    const int checkpointFrom_;
    // Set when a commit found the log that long, behind a checkpointer; cleared by the copy.
    bool logLong_ = false;
    // Set when its commits could not be made to sync themselves again: it serves nobody else.
    bool syncsBehindForGood_ = false;
    std::shared_ptr<SqliteOwnCommits> own_;
    const void* index_ = nullptr;
    std::chrono::steady_clock::time_point busySince_;
    // Found by a view of the statement's text: preparing a cached statement copies nothing.
    TextKeyedMap<std::unique_ptr<SqliteCursor>> statements_;
};

}  // namespace dd::backoffice
