#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Tells the operator when the database starts failing calls (full, read-only, locked for too
// long, gone) and when it takes writes again: once each, however many calls fail in between,
// so that an outage under load is two lines, not one per request. Whoever catches a database
// failure reports it here; the storage reports each write it commits.
class StorageFaults {
  public:
    using Report = std::function<void(std::string_view message)>;

    // Where the two lines go; unset, nothing is written.
    void reportTo(Report report);

    // A call the database failed, with the reason it gave.
    void failed(std::string_view cause);
    // A write the database committed: an outage, if there was one, is over.
    void committed();

    bool failing() const { return failing_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> failing_{false};
    std::mutex mutex_;
    Report report_;
    std::int64_t failures_ = 0;
};

}  // namespace dd::backoffice
