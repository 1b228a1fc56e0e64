#pragma once

#include <memory>
#include <string>

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// Syncs a database's write-ahead log through a descriptor of its own, for a connection whose
// commits return before their frames are synced (synchronous=NORMAL). Owning a descriptor of
// the log is safe where one of the database or of its -shm index would not be: closing any
// descriptor drops every POSIX lock the process holds on that file, and SQLite takes such locks
// on those two files but none on the log. The log keeps its inode while a connection of this
// process stays open on the database (it is removed only when the last one closes, and a
// restart rewrites it in place, journal_size_limit being left unset).
class SqliteLogSync final : public LogSync {
  public:
    // The log `logPath`, which must exist, with its folder synced once so that the log's own
    // entry in it is durable too. Throws StorageError with the reason it cannot be.
    explicit SqliteLogSync(const std::string& logPath);
    ~SqliteLogSync() override;
    SqliteLogSync(const SqliteLogSync&) = delete;
    SqliteLogSync& operator=(const SqliteLogSync&) = delete;

    void sync() override;

  private:
    const std::string path_;
    int descriptor_ = -1;
};

}  // namespace dd::backoffice
