#pragma once

#include <chrono>

#include "platform/DateTime.h"

namespace dd {

// The wall clock as the app reads it: local date-time and the UTC instant. Time since start is
// the runtime's own; time zones other than the local one are TimeZones' business.
class Clock {
  public:
    virtual ~Clock() = default;

    virtual DateTime localNow() const = 0;
    virtual std::chrono::system_clock::time_point utcNow() const = 0;
};

}  // namespace dd
