#pragma once

#include <chrono>
#include <cstdint>

#include "backoffice/core/TimeZone.h"

namespace dd::backoffice {

// When a game's draws close: every period, on local wall-clock multiples of the period (a
// 300 s period closes at :00, :05, ...), within the daily opening hours. A draw closing at the
// opening minute belongs to the closed night; one closing at the closing minute is the day's
// last. Always-open runs round the clock.
class DrawSchedule {
  public:
    struct Hours {
        int opensMinute = 8 * 60;
        int closesMinute = 22 * 60;
        bool alwaysOpen = false;
    };

    DrawSchedule(std::chrono::seconds period, Hours hours, TimeZone zone);

    // The first closing time strictly after `unixSeconds`.
    std::int64_t nextClose(std::int64_t unixSeconds) const;
    std::chrono::seconds period() const { return period_; }
    const Hours& hours() const { return hours_; }

  private:
    bool withinHours(std::int64_t localSeconds) const;

    std::chrono::seconds period_;
    Hours hours_;
    TimeZone zone_;
};

}  // namespace dd::backoffice
