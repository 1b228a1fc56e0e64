#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "backoffice/cache/ChangeClock.h"
#include "backoffice/cache/CommitWatch.h"
#include "backoffice/storage/PgOwnSessions.h"

namespace dd::backoffice {

// Watches a PostgreSQL schema for commits: every write to what the polls read announces itself
// at commit (a trigger's notification, see the schema) or, for the batches sent in one flight,
// right after it, heard here on a connection of its own. This process's own connections tell
// the clock what their commits changed as they commit, so that their readers never wait for
// a notification, and their announcements (`own`) are passed over; any other process's
// changes everything, as its announcement names only the schema. While the listening
// connection is down nothing may be answered from memory; once it is back, nothing kept from
// before counts.
class PgCommitWatch final : public CommitWatch {
  public:
    PgCommitWatch(std::string uri, std::shared_ptr<ChangeClock> clock,
                  std::shared_ptr<const PgOwnSessions> own);
    ~PgCommitWatch() override;
    PgCommitWatch(const PgCommitWatch&) = delete;
    PgCommitWatch& operator=(const PgCommitWatch&) = delete;

    // Others' commits are told to the clock as they are heard: true while listening.
    bool catchUp() override { return listening_.load(std::memory_order_acquire); }

    // The call by which a write announces itself after its commit (see the schema's
    // announce_polled_change).
    static constexpr const char* kAnnouncement = "pg_notify('drawdesk_polled', current_schema())";

  private:
    void listen();

    const std::string uri_;
    const std::shared_ptr<ChangeClock> clock_;
    const std::shared_ptr<const PgOwnSessions> own_;
    std::atomic<bool> listening_{false};
    int wake_[2] = {-1, -1};
    std::thread listener_;
};

}  // namespace dd::backoffice
