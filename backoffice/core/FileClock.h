#pragma once

#include "backoffice/core/Clock.h"
#include "platform/ClockFile.h"

namespace dd::backoffice {

// The back office's clock read from a clock file that a test moves (`serve --clock-file`), so
// that draws close and settle on the test's simulated time. Never the default.
class FileClock final : public Clock {
  public:
    explicit FileClock(const ClockFile& file) : file_(file) {}

    TimePoint now() const override { return file_.now(); }

  private:
    const ClockFile& file_;
};

}  // namespace dd::backoffice
