#pragma once

#include <cstddef>
#include <string>

#include "backoffice/cache/CommitWatch.h"
#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// Watches an SQLite file in WAL mode for commits by any connection of any process: every
// commit moves the header of the file's shared-memory index ("FILE-shm"), which each
// connection maps, and which is read here without a lock or a system call. A connection
// of its own, which has read once, keeps the index in place (SQLite cuts it down and
// rebuilds it only when the first connection to the file takes its share).
class SqliteCommitWatch final : public CommitWatch {
  public:
    // Throws StorageError when the file is not in WAL mode or its index cannot be mapped.
    explicit SqliteCommitWatch(const std::string& path);
    SqliteCommitWatch(const SqliteCommitWatch&) = delete;
    SqliteCommitWatch& operator=(const SqliteCommitWatch&) = delete;

    // nullopt while a commit is writing the header.
    std::optional<std::uint64_t> stamp() const override;

  private:
    SqliteConnection holder_;
    // SQLite's own mapping of the index, held in place by `holder_`.
    const void* index_ = nullptr;
};

}  // namespace dd::backoffice
