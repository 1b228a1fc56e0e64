#pragma once

#include "platform/Clock.h"

namespace dd {

// The machine's clock, local time in the zone the C library is set to (TZ or /etc/localtime).
class SystemClock final : public Clock {
  public:
    DateTime localNow() const override;
    std::chrono::system_clock::time_point utcNow() const override;

    // The local reading of any instant, with the offset in force then.
    static DateTime toLocal(std::chrono::system_clock::time_point instant);
};

}  // namespace dd
