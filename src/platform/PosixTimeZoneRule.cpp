/*
 * Reads a POSIX time zone rule and answers which UTC offset applies at a given instant. parse()
 * goes through the text once with a Reader and rejects it if any part is malformed or left over.
 * offsetAt() works out both transitions for the year of the instant through localSeconds(), turns
 * them from local clock time into UTC and checks which side the instant is on. Offsets are stored
 * as seconds east of UTC, the reverse of the sign in the text.
 */
#include "platform/PosixTimeZoneRule.h"

#include <cctype>
#include <chrono>

namespace dd {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end is neither digit nor letter, so the scanning loops stop there without a
    // check of their own.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // The digit limit also rules out overflow; further digits stay unread and make the caller's
    // next step fail.
    std::optional<int> number(int maxDigits) {
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(peek()))) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        return value;
    }
    // A zone abbreviation: three or more letters, or anything between < and >.
    bool name() {
        if (accept('<')) {
            const auto close = text_.find('>', pos_);
            // The name between the brackets needs at least three characters, as in "<+0530>".
            if (close == std::string_view::npos || close - pos_ < 3) return false;
            pos_ = close + 1;
            return true;
        }
        std::size_t letters = 0;
        while (std::isalpha(static_cast<unsigned char>(peek()))) {
            ++pos_;
            ++letters;
        }
        return letters >= 3;
    }
    // [+-]hh[:mm[:ss]], hours up to 167 as TZif version 3 allows.
    std::optional<std::int32_t> time() {
        int sign = 1;
        if (accept('-')) {
            sign = -1;
        } else {
            accept('+');
        }
        const auto hours = number(3);
        if (!hours || *hours > 167) return std::nullopt;
        int minutes = 0;
        int seconds = 0;
        if (accept(':')) {
            const auto m = number(2);
            if (!m || *m > 59) return std::nullopt;
            minutes = *m;
            if (accept(':')) {
                const auto s = number(2);
                if (!s || *s > 59) return std::nullopt;
                seconds = *s;
            }
        }
        // The sign covers the whole time: "-5:30" gives -(18000 + 1800) = -19800, which parse()
        // negates to 19800 east.
        return sign * (*hours * 3600 + minutes * 60 + seconds);
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count();
}

bool isLeap(int y) {
    return std::chrono::year(y).is_leap();
}

}  // namespace

std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text) {
    Reader r(text);
    PosixTimeZoneRule rule;
    if (!r.name()) return std::nullopt;
    const auto standard = r.time();
    if (!standard) return std::nullopt;
    rule.standard_ = -*standard;  // POSIX counts west of UTC as positive
    if (r.atEnd()) return rule;
    if (!r.name()) return std::nullopt;
    // Daylight time defaults to one hour ahead of standard: "CET-1CEST" gives 3600 and 7200.
    rule.daylight_ = rule.standard_ + 3600;
    if (r.peek() != ',' && !r.atEnd()) {
        const auto daylight = r.time();
        if (!daylight) return std::nullopt;
        rule.daylight_ = -*daylight;
    }
    // Without dates, the old US rule is the POSIX default.
    rule.start_ = Date{Date::Kind::MonthWeekDay, 3, 2, 0, 0, 7200};
    rule.end_ = Date{Date::Kind::MonthWeekDay, 11, 1, 0, 0, 7200};
    if (r.atEnd()) return rule;
    // The start date comes first, then the end. Each is reset before reading, so a date without
    // "/time" switches at 02:00.
    for (Date* date : {&rule.start_, &rule.end_}) {
        if (!r.accept(',')) return std::nullopt;
        *date = Date{};
        if (r.accept('M')) {
            const auto month = r.number(2);
            // A missing part passes nullopt down the chain, so testing weekday below covers all
            // three before they are read.
            const auto week = month && r.accept('.') ? r.number(1) : std::nullopt;
            const auto weekday = week && r.accept('.') ? r.number(1) : std::nullopt;
            if (!weekday || *month < 1 || *month > 12 || *week < 1 || *week > 5 || *weekday > 6) {
                return std::nullopt;
            }
            date->month = *month;
            date->week = *week;
            date->weekday = *weekday;
        } else {
            const bool julian = r.accept('J');
            const auto day = r.number(3);
            if (!day || (julian && (*day < 1 || *day > 365)) || (!julian && *day > 365)) {
                return std::nullopt;
            }
            date->kind = julian ? Date::Kind::JulianNoLeap : Date::Kind::ZeroBased;
            date->dayNumber = *day;
        }
        if (r.accept('/')) {
            const auto time = r.time();
            if (!time) return std::nullopt;
            date->secondsAfterMidnight = *time;
        }
    }
    if (!r.atEnd()) return std::nullopt;
    return rule;
}

std::int64_t PosixTimeZoneRule::localSeconds(const Date& date, int year) {
    std::int64_t days = 0;
    switch (date.kind) {
        case Date::Kind::JulianNoLeap:
            // Day numbers here never count February 29, so 60 is March 1 every year; leap years
            // add a day from there on.
            days = daysFromCivil(year, 1, 1) + date.dayNumber - 1 +
                   (isLeap(year) && date.dayNumber >= 60 ? 1 : 0);
            break;
        case Date::Kind::ZeroBased:
            days = daysFromCivil(year, 1, 1) + date.dayNumber;
            break;
        case Date::Kind::MonthWeekDay: {
            using namespace std::chrono;
            const auto first = daysFromCivil(year, static_cast<unsigned>(date.month), 1);
            const auto firstWeekday =
                static_cast<int>(weekday(sys_days(std::chrono::days(first))).c_encoding());
            // M10.5.0 in 2024: October 1 is a Tuesday (2), so the first Sunday is 1 + 5 = 6 and
            // week 5 gives 34. That is past 31, so the loop steps back to 27.
            int day = 1 + (date.weekday - firstWeekday + 7) % 7 + (date.week - 1) * 7;
            const auto length = static_cast<int>(static_cast<unsigned>(
                year_month_day_last(
                    std::chrono::year(year),
                    month_day_last(std::chrono::month(static_cast<unsigned>(date.month))))
                    .day()));
            while (day > length) day -= 7;  // week 5 means the last such weekday
            days = first + day - 1;
            break;
        }
    }
    // The time may be negative or exceed 24 hours, which moves the transition to another day.
    return days * kSecondsPerDay + date.secondsAfterMidnight;
}

std::int32_t PosixTimeZoneRule::offsetAt(std::int64_t unixSeconds) const {
    if (!daylight_) return standard_;
    using namespace std::chrono;
    // Division truncates towards zero, so a negative remainder takes one off: second -1 belongs to
    // day -1, not day 0.
    const auto localDays = (unixSeconds + standard_) / kSecondsPerDay -
                           ((unixSeconds + standard_) % kSecondsPerDay < 0 ? 1 : 0);
    const int year = static_cast<int>(year_month_day(sys_days(days(localDays))).year());
    // Each transition is given in the clock time in force just before it: standard for the start,
    // daylight for the end. For "CET-1CEST,M3.5.0,M10.5.0/3" both fall at 01:00 UTC.
    const auto start = localSeconds(start_, year) - standard_;
    const auto end = localSeconds(end_, year) - *daylight_;
    // When the start falls later in the year than the end, as in the southern hemisphere, daylight
    // time spans New Year and standard time applies only from end to start.
    const bool inDaylight = start < end ? (unixSeconds >= start && unixSeconds < end)
                                        : !(unixSeconds >= end && unixSeconds < start);
    return inDaylight ? *daylight_ : standard_;
}

}  // namespace dd
