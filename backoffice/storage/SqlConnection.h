#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "backoffice/storage/SqlStatement.h"
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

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
        // A write that need not be synced on its own: it survives a crash of the program at
        // once, and a loss of power from the next synced commit on, which syncs it too.
        Unsynced,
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
    // Commits or rolls back the transaction begin() opened.
    virtual void end(bool commit) { exec(commit ? "COMMIT" : "ROLLBACK"); }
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

  private:
    StorageFaults* faults_ = nullptr;
};

}  // namespace dd::backoffice
