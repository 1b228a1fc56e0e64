#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dd {

// A calendar date and wall-clock time to the millisecond, with no time zone attached; which zone
// a value is in is the caller's knowledge. Formatting lives in DateTimeFormat.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    auto operator<=>(const DateTime&) const = default;

    // Year 1 to 9999, a real calendar day, 00:00:00.000 to 23:59:59.999.
    bool valid() const;

    // Rounded to the nearest millisecond; days, months and years carry over.
    DateTime addSeconds(double seconds) const;
    // b - a in seconds.
    static double secondsBetween(const DateTime& a, const DateTime& b);
    // 0 = Sunday.
    int dayOfWeek() const;

    // Accepted, after trimming white space (a 4-digit year is always required):
    //   yyyy-M-d, yyyy/M/d, yyyy.M.d    then optionally " " or "T" and a time
    //   M/d/yyyy                        month first, then optionally " " and a time
    //   d-M-yyyy, d.M.yyyy              day first, then optionally " " and a time
    //   time: H:mm, H:mm:ss or H:mm:ss.f (1 to 7 fraction digits, kept to the millisecond),
    //         then optionally AM/PM (any case, space optional; hours 0 to 12), then
    //         optionally "Z", "+hh:mm", "-hh:mm" or "+hhmm", which is accepted and ignored:
    //         the wall-clock reading is kept as written.
    //   /Date(milliseconds since 1970 UTC[+hhmm])/  read as UTC, the offset ignored.
    // A date alone is midnight. Out-of-range fields (month 13, Feb 30, hour 25) and anything
    // else are refused.
    static std::optional<DateTime> parse(std::string_view text);

    // The wall-clock reading of an instant at a fixed offset from UTC.
    static DateTime fromTimePoint(std::chrono::system_clock::time_point instant,
                                  std::chrono::seconds utcOffset = std::chrono::seconds(0));
    std::chrono::system_clock::time_point toTimePoint(
        std::chrono::seconds utcOffset = std::chrono::seconds(0)) const;

    // Milliseconds since 1970-01-01 00:00 of the same (unnamed) zone.
    std::int64_t epochMilliseconds() const;
    static DateTime fromEpochMilliseconds(std::int64_t milliseconds);
};

}  // namespace dd
