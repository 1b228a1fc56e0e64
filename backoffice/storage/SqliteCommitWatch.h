#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "backoffice/cache/ChangeClock.h"
#include "backoffice/cache/CommitWatch.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/SqliteOwnCommits.h"

namespace dd::backoffice {

// Watches an SQLite file in WAL mode for commits by any connection of any process: every
// commit counts itself in the header of the file's shared-memory index ("FILE-shm"), which
// each connection maps, and which is read here without a lock or a system call. Commits this
// process numbered as its own (SqliteOwnCommits) have told the clock what they changed; any
// other changes everything, as the file cannot say what it changed. A connection of its own,
// which has read once, keeps the index in place (SQLite cuts it down and rebuilds it only
// when the first connection to the file takes its share).
class SqliteCommitWatch final : public CommitWatch {
  public:
    // Throws StorageError when the file is not in WAL mode or its index cannot be mapped.
    SqliteCommitWatch(const std::string& path, std::shared_ptr<ChangeClock> clock,
                      std::shared_ptr<SqliteOwnCommits> own);
    SqliteCommitWatch(const SqliteCommitWatch&) = delete;
    SqliteCommitWatch& operator=(const SqliteCommitWatch&) = delete;

    // False while a commit is writing the header, or while a commit this process expects to
    // be its own has not been settled yet.
    bool catchUp() override;

    // Commits looked at one by one; a longer run since the last look (a busy other process,
    // an index rebuilt) changes everything at once.
    static constexpr std::uint32_t kLongestRun = SqliteOwnCommits::kKept / 2;

  private:
    SqliteConnection holder_;
    // SQLite's own mapping of the index, held in place by `holder_`.
    const void* index_ = nullptr;
    const std::shared_ptr<ChangeClock> clock_;
    const std::shared_ptr<SqliteOwnCommits> own_;
    // The last commit whose changes the clock has been told of.
    std::atomic<std::uint32_t> seen_{0};
    std::mutex walking_;
};

}  // namespace dd::backoffice
