#pragma once

#include <chrono>

namespace dd::backoffice {

// The wall clock the back office reads for sign-in windows, rate limits and record times;
// tests substitute their own so that time only moves when they say.
class Clock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

}  // namespace dd::backoffice
