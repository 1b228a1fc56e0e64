#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "backoffice/cache/CommitWatch.h"

namespace dd::backoffice {

// Watches a PostgreSQL schema for commits: every write to what the polls read announces itself
// at commit (a trigger's notification, see the schema) or, for the batches sent in one flight,
// right after it, heard here on a connection of its own;
// this process's own commits are counted at once by its connections (`ownCommits`), so that
// its readers never wait for the notification of their own writes. While the listening
// connection is down nothing may be answered from memory; once it is back, nothing kept from
// before counts.
class PgCommitWatch final : public CommitWatch {
  public:
    PgCommitWatch(std::string uri, std::shared_ptr<const std::atomic<std::uint64_t>> ownCommits);
    ~PgCommitWatch() override;
    PgCommitWatch(const PgCommitWatch&) = delete;
    PgCommitWatch& operator=(const PgCommitWatch&) = delete;

    std::optional<std::uint64_t> stamp() const override;

    // The call by which a write announces itself after its commit (see the schema's
    // announce_polled_change).
    static constexpr const char* kAnnouncement = "pg_notify('drawdesk_polled', current_schema())";

  private:
    void listen();

    const std::string uri_;
    const std::shared_ptr<const std::atomic<std::uint64_t>> ownCommits_;
    std::atomic<std::uint64_t> heard_{0};
    std::atomic<bool> listening_{false};
    int wake_[2] = {-1, -1};
    std::thread listener_;
};

}  // namespace dd::backoffice
