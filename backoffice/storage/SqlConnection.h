#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "backoffice/cache/ChangeClock.h"
#include "backoffice/storage/SqlStatement.h"
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

// A write that is one statement: its SQL, what binds its values, and what reads the first row
// it returned (null when it returned none). Refusals are the statement's own answer: the
// reader only reads and must not throw, since where statements travel ahead of their answers
// the commit has gone with them (SqlConnection::writeInOneFlight).
struct SqlWrite {
    std::string_view sql;
    std::function<void(SqlStatement& statement)> bind;
    std::function<void(const SqlStatement* row)> answer;
};

// Makes durable the commits a connection returned from before they were (see
// SqlConnection::syncCommitsBehind): every one made before the call, whichever thread makes it.
class LogSync {
  public:
    virtual ~LogSync() = default;
    // Throws StorageError when the log could not be made durable.
    virtual void sync() = 0;
};

// One connection to the database with a cache of its prepared statements; the storage speaks
// one SQL through it (parameters written ?1, ?2, ...) whichever database is behind. A
// connection serves one thread at a time; sharing them out is the pool's job.
class SqlConnection {
  public:
    enum class TransactionKind {
        // Taken at once and alone among writers, so that what it reads cannot change before
        // what it writes lands.
        Write,
        // One snapshot across its statements, without holding up writers.
        Read,
        // A synced write that needs no lock of the storage's, the database's own keys keeping
        // it right (an upsert of one row): it holds up no other writer where the database
        // lets writes run at once.
        Unlocked,
    };

    virtual ~SqlConnection() = default;

    // For fixed SQL only (schema, transaction control): outside values are bound.
    virtual void exec(const char* sql) = 0;
    virtual SqlStatement prepare(std::string_view sql) = 0;
    virtual void begin(TransactionKind kind) = 0;
    // A synced write that touches only these retailers' records (tickets, ledger, balance).
    // Where the database lets writes commit at once, such writes of other retailers run
    // alongside; elsewhere it is a Write.
    virtual void beginFor(std::span<const std::string_view> retailers) {
        (void)retailers;
        begin(TransactionKind::Write);
    }
    // How many of the writes beginFor() opens can usefully run at once.
    virtual std::size_t parallelWrites() const { return 1; }

    // What became of writes sent in one flight: committed (no error), or not at all, with the
    // reason and the index of the write whose statement failed (the writes' count when the
    // transaction as a whole did).
    struct FlightOutcome {
        std::size_t failed = 0;
        std::exception_ptr error;
    };
    // Where the database takes statements ahead of their answers (PostgreSQL's pipeline):
    // opens a transaction as beginFor(retailers) does, sends every write's statement and the
    // commit in one flight, and once the commit is answered hands each write its answer, in
    // order. Nothing (the caller runs the writes one by one) where statements go one at a time.
    virtual std::optional<FlightOutcome> writeInOneFlight(
        std::span<const std::string_view> retailers, std::span<const SqlWrite* const> writes) {
        (void)retailers;
        (void)writes;
        return std::nullopt;
    }
    // Commits or rolls back the transaction begin() opened.
    virtual void end(bool commit) { exec(commit ? "COMMIT" : "ROLLBACK"); }
    // Work that commits leave for later (SQLite: copying a long log back into the file), done
    // at the end of each commit unless the connection holds it for finishCommits(): a writer
    // that answers others holds it, so that they are not kept waiting for it.
    void holdCommitWork() { holdsCommitWork_ = true; }
    virtual void finishCommits() {}
    // Where a commit can return before it is durable, and one later sync of the log make it
    // and every commit before it durable (SQLite's write-ahead log, whose frames lie in commit
    // order): from now on this connection's commits return unsynced, and the object returned
    // syncs them, so that a writer answering many callers syncs once for several commits.
    // Null, and nothing changed, where each commit is durable by itself (the default) or the
    // log cannot be reached.
    virtual std::shared_ptr<LogSync> syncCommitsBehind() { return nullptr; }
    // Each commit durable by itself again, as by default: before the connection serves others.
    // Never throws: a connection that cannot be set back is no longer usable().
    virtual void syncCommitsWithin() {}
    // False once the connection is lost; the pool then opens another.
    virtual bool usable() const { return true; }
    // False when the server went away while the connection lay idle (a restart), found out
    // without waiting, so that the pool opens another instead of failing the next call.
    virtual bool alive() { return usable(); }

    // Where the writes this connection commits are told (the pool's faults).
    void reportCommitsTo(StorageFaults* faults) { faults_ = faults; }
    void writeCommitted() {
        if (faults_ != nullptr) faults_->committed();
    }

    // Where what its commits change is told (the storage's read caches' clock); a connection
    // without one (a command's, a test's) tells nobody, and the watch takes its commits for
    // another process's.
    void reportChangesTo(std::shared_ptr<ChangeClock> clock) { clock_ = std::move(clock); }
    // What the next transaction opened, or the next flight sent, changes of what the read
    // caches keep; any other commit changes everything as far as they know (SqlTransaction
    // says it for each transaction it opens).
    void willChange(Changes changes) { changes_ = std::move(changes); }

  protected:
    ChangeClock* changeClock() const { return clock_.get(); }
    bool holdsCommitWork() const { return holdsCommitWork_; }
    // What the write committing now declared, and from then on everything again.
    Changes takeChanges() { return std::exchange(changes_, Changes::everything()); }

  private:
    StorageFaults* faults_ = nullptr;
    bool holdsCommitWork_ = false;
    std::shared_ptr<ChangeClock> clock_;
    Changes changes_ = Changes::everything();
};

}  // namespace dd::backoffice
