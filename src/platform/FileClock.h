#pragma once

#include "platform/Clock.h"
#include "platform/ClockFile.h"
#include "platform/SystemClock.h"

namespace dd {

// The terminal's clock read from a clock file that a test moves (the headless driver's
// `--clock-file`): the UTC instant is the file's, the local time is read from it as the
// machine's clock is.
class FileClock final : public Clock {
  public:
    explicit FileClock(const ClockFile& file) : file_(file) {}

    DateTime localNow() const override { return SystemClock::toLocal(utcNow()); }
    std::chrono::system_clock::time_point utcNow() const override { return file_.now(); }

  private:
    const ClockFile& file_;
};

}  // namespace dd
