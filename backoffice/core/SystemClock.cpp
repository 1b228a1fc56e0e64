/*
 * Answers each call with a fresh reading of std::chrono::system_clock.
 */
#include "backoffice/core/SystemClock.h"

namespace dd::backoffice {

Clock::TimePoint SystemClock::now() const {
    return std::chrono::system_clock::now();
}

}  // namespace dd::backoffice
