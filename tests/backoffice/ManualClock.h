#pragma once

#include <atomic>
#include <chrono>

#include "backoffice/core/Clock.h"

namespace dd::backoffice::test {

// A clock that moves only when the test says; safe to read from the server's threads.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(TimePoint start = TimePoint(std::chrono::hours(24 * 365 * 54)))
        : nanos_(start.time_since_epoch().count()) {}

    TimePoint now() const override { return TimePoint(TimePoint::duration(nanos_.load())); }
    void advance(std::chrono::nanoseconds by) { nanos_ += TimePoint::duration(by).count(); }

  private:
    std::atomic<TimePoint::rep> nanos_;
};

}  // namespace dd::backoffice::test
