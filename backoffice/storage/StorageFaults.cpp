/*
 * Turns call outcomes into operator messages: `failing_` picks the transitions worth reporting,
 * and the mutex guards the count and the callback. The report runs with that mutex held, so it
 * must not call `failed`, `committed` or `reportTo` on the same object.
 */
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

void StorageFaults::reportTo(Report report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

void StorageFaults::failed(std::string_view cause) {
    std::lock_guard lock(mutex_);
    ++failures_;
    if (failing_.exchange(true, std::memory_order_relaxed)) return;
    if (report_)
        report_("database failing, calls are refused until it recovers: " + std::string(cause));
}

void StorageFaults::committed() {
    // The common case, a healthy database, costs one load and no lock.
    if (!failing_.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(mutex_);
    // Two commits can both pass the unlocked check; the exchange lets just one report.
    if (!failing_.exchange(false, std::memory_order_relaxed)) return;
    if (report_) {
        report_("database takes writes again after " + std::to_string(failures_) + " failed calls");
    }
    failures_ = 0;
}

}  // namespace dd::backoffice
