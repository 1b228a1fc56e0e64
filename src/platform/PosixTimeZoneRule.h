#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dd {

// A POSIX TZ rule as TZif footers carry it ("CET-1CEST,M3.5.0,M10.5.0/3", "<+0530>-5:30"):
// a standard offset and optionally a daylight offset with its yearly start and end. Zone
// names are read and dropped; which file a rule comes from is left to the caller.
class PosixTimeZoneRule {
  public:
    static std::optional<PosixTimeZoneRule> parse(std::string_view text);

    // Seconds east of UTC at an instant given in seconds since 1970 UTC.
    std::int32_t offsetAt(std::int64_t unixSeconds) const;

  private:
    struct Date {
        enum class Kind { JulianNoLeap, ZeroBased, MonthWeekDay };
        Kind kind = Kind::MonthWeekDay;
        int month = 0;
        int week = 0;
        int weekday = 0;
        int dayNumber = 0;
        std::int32_t secondsAfterMidnight = 7200;
    };

    // The transition's local date-time in year `year`, as seconds since 1970 of local time.
    static std::int64_t localSeconds(const Date& date, int year);

    std::int32_t standard_ = 0;
    std::optional<std::int32_t> daylight_;
    Date start_;
    Date end_;
};

}  // namespace dd
