#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace dd::test {

// A clock that stands still until the test sets or advances it; local time is UTC plus a fixed
// offset of the test's choosing.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(DateTime local = {2026, 1, 1, 12, 0, 0, 0},
                       std::chrono::seconds utcOffset = std::chrono::seconds(0))
        : local_(local), offset_(utcOffset) {}

    void set(DateTime local) { local_ = local; }
    void advance(double seconds) { local_ = local_.addSeconds(seconds); }
    void setUtcOffset(std::chrono::seconds offset) { offset_ = offset; }

    DateTime localNow() const override { return local_; }
    std::chrono::system_clock::time_point utcNow() const override {
        return local_.toTimePoint(offset_);
    }

  private:
    DateTime local_;
    std::chrono::seconds offset_;
};

}  // namespace dd::test
