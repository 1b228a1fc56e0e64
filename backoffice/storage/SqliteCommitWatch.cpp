#include "backoffice/storage/SqliteCommitWatch.h"

#include <chrono>
#include <thread>

#include "backoffice/storage/SqliteWalIndex.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

constexpr int kHeaderAttempts = 10000;

}  // namespace

SqliteCommitWatch::SqliteCommitWatch(const std::string& path, std::shared_ptr<ChangeClock> clock,
                                     std::shared_ptr<SqliteOwnCommits> own)
    : holder_(path, SqliteConnection::Mode::MustExist),
      clock_(std::move(clock)),
      own_(std::move(own)) {
    // A connection takes its share of the index at its first read, not when it opens; from
    // then on SQLite keeps the mapping in place for it.
    holder_.exec("SELECT count(*) FROM sqlite_master");
    index_ = holder_.walIndex();
    if (index_ == nullptr) throw StorageError("cannot watch '" + path + "': no WAL index");
    // Read between commits: one writing the header now is done within moments.
    std::optional<std::uint32_t> count;
    for (int attempt = 0; attempt < kHeaderAttempts && !count; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        count = walCommitCount(index_);
    }
    if (!count) throw StorageError("cannot watch '" + path + "': its WAL index stays unreadable");
    seen_.store(*count);
}

bool SqliteCommitWatch::catchUp() {
    const std::optional<std::uint32_t> count = walCommitCount(index_);
    if (!count) return false;
    if (*count == seen_.load(std::memory_order_acquire)) return true;
    std::lock_guard lock(walking_);
    std::uint32_t seen = seen_.load(std::memory_order_relaxed);
    // Counted modulo 2^32: an index rebuilt with a smaller count is a very long run.
    if (*count - seen > kLongestRun) {
        // Numbers may come round again: none kept from before counts.
        own_->forget();
        clock_->changedEverything();
        seen_.store(*count, std::memory_order_release);
        return true;
    }
    bool others = false;
    bool told = true;
    while (seen != *count) {
        const auto verdict = own_->of(seen + 1);
        if (verdict == SqliteOwnCommits::Verdict::Expected) {
            told = false;
            break;
        }
        others = others || verdict == SqliteOwnCommits::Verdict::NotOurs;
        ++seen;
    }
    if (others) clock_->changedEverything();
    seen_.store(seen, std::memory_order_release);
    return told;
}

}  // namespace dd::backoffice
