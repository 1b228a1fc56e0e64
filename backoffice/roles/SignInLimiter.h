#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backoffice/core/Clock.h"

namespace dd::backoffice {

// Counts failed sign-ins per retailer id and per client address and refuses further attempts
// for a cooldown once too many failed within the window; a success clears both counts. It
// keeps no passwords and decides nothing about them: the sign-in service asks and reports.
class SignInLimiter {
  public:
    struct Policy {
        int maxFailures = 5;
        std::chrono::seconds window{300};
        std::chrono::seconds cooldown{300};
    };

    explicit SignInLimiter(Policy policy);

    bool blocked(std::string_view retailer, std::string_view address, Clock::TimePoint now);
    void recordFailure(std::string_view retailer, std::string_view address, Clock::TimePoint now);
    void recordSuccess(std::string_view retailer, std::string_view address);

  private:
    struct Track {
        std::deque<Clock::TimePoint> failures;
        Clock::TimePoint blockedUntil{};
    };
    using Tracks = std::unordered_map<std::string, Track>;

    bool blockedIn(Tracks& tracks, std::string_view key, Clock::TimePoint now) const;
    void failIn(Tracks& tracks, std::string_view key, Clock::TimePoint now);
    void sweep(Tracks& tracks, Clock::TimePoint now);

    Policy policy_;
    std::mutex mutex_;
    Tracks byRetailer_;
    Tracks byAddress_;
};

}  // namespace dd::backoffice
