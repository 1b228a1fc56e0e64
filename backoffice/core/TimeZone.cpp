/*
 * Converts between Unix seconds and local wall-clock seconds, which are counted from 1970 as if
 * local time were UTC. The offset comes from a fixed value, a named zone or the C library, and
 * toLocal and fromLocal build on it. Formatting goes through toLocal and splits the result into
 * calendar fields; parsing checks the text strictly, then goes back through fromLocal.
 */
#include "backoffice/core/TimeZone.h"

#include <date/tz.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

namespace dd::backoffice {
namespace {

constexpr std::int64_t kDay = 86400;

// Rounds down where C++ division rounds towards zero, so that times before 1970 fall on the right
// day: -1 second gives day -1, and civil then makes it 23:59:59 on 1969-12-31.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
    std::int64_t secondOfDay;
};

Civil civil(std::int64_t localSeconds) {
    const std::int64_t days = floorDiv(localSeconds, kDay);
    const std::chrono::year_month_day ymd{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()), localSeconds - days * kDay};
}

std::optional<int> digits(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a minus sign, so "-5" is refused here; the stop check refuses trailing
    // text such as "1x".
    if (text.empty() || ec != std::errc() || stop != end || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

}  // namespace

TimeZone TimeZone::system() {
    const char* tz = std::getenv("TZ");
    std::string name = tz ? tz : "";
    // locate_zone wants the bare name, without the colon that TZ may start with.
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    try {
        return TimeZone(std::nullopt,
                        name.empty() ? date::current_zone() : date::locate_zone(name));
    } catch (const std::exception&) {
        // Not a zone of the database: a POSIX rule, or no readable /etc/localtime.
        return TimeZone(std::nullopt, nullptr);
    }
}

TimeZone TimeZone::fixed(std::chrono::seconds offset) {
    return TimeZone(offset, nullptr);
}

std::int64_t TimeZone::offsetAt(std::int64_t unixSeconds) const {
    if (fixed_) return fixed_->count();
    if (zone_) {
        return zone_->get_info(date::sys_seconds{std::chrono::seconds{unixSeconds}}).offset.count();
    }
    // Reached when system() found no named zone; the C library then works out the offset.
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

std::int64_t TimeZone::toLocal(std::int64_t unixSeconds) const {
    return unixSeconds + offsetAt(unixSeconds);
}

// The offset depends on the Unix time being sought, so the local time is first taken as Unix time
// to get near it, and the offset there gives the answer. At a constant +3600, local 7200 gives
// 3600 in both steps.
std::int64_t TimeZone::fromLocal(std::int64_t localSeconds) const {
    const std::int64_t guess = localSeconds - offsetAt(localSeconds);
    return localSeconds - offsetAt(guess);
}

std::string TimeZone::dateTime(std::int64_t unixSeconds) const {
    const Civil c = civil(toLocal(unixSeconds));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", c.year, c.month, c.day,
                  static_cast<int>(c.secondOfDay / 3600), static_cast<int>(c.secondOfDay / 60 % 60),
                  static_cast<int>(c.secondOfDay % 60));
    return text;
}

std::string TimeZone::date(std::int64_t unixSeconds) const {
    // The date fills the first ten characters while the year has four digits; hourMinute counts on
    // the same layout.
    return dateTime(unixSeconds).substr(0, 10);
}

std::string TimeZone::hourMinute(std::int64_t unixSeconds) const {
    return dateTime(unixSeconds).substr(11, 5);
}

std::string TimeZone::clock12(std::int64_t unixSeconds) const {
    const Civil c = civil(toLocal(unixSeconds));
    const int hour = static_cast<int>(c.secondOfDay / 3600);
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour12,
                  static_cast<int>(c.secondOfDay / 60 % 60), hour < 12 ? "AM" : "PM");
    return text;
}

std::optional<std::int64_t> TimeZone::dayStart(std::string_view date) const {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    const auto year = digits(date.substr(0, 4));
    const auto month = digits(date.substr(5, 2));
    const auto day = digits(date.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year(*year),
                                          std::chrono::month(static_cast<unsigned>(*month)),
                                          std::chrono::day(static_cast<unsigned>(*day))};
    // Refuses days the calendar lacks, such as 2023-02-30.
    if (!ymd.ok()) return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(ymd).time_since_epoch().count();
    return fromLocal(days * kDay);
}

std::optional<std::int64_t> TimeZone::parseDateTime(std::string_view text) const {
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto day = dayStart(text.substr(0, 10));
    const auto hour = digits(text.substr(11, 2));
    const auto minute = digits(text.substr(14, 2));
    const auto second = digits(text.substr(17, 2));
    if (!day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    // Added in local time, since on a day when the clocks change 12:00 need not be 43200 Unix
    // seconds after midnight.
    const std::int64_t local = toLocal(*day) + *hour * 3600 + *minute * 60 + *second;
    return fromLocal(local);
}

// A time exactly at midnight moves on a whole day: 86400 gives 172800.
std::int64_t TimeZone::nextLocalMidnight(std::int64_t localSeconds) {
    return (floorDiv(localSeconds, kDay) + 1) * kDay;
}

}  // namespace dd::backoffice
