/*
 * Checks the conversion between instants and local time, and the draw closing times built on it.
 * Instants are Unix seconds; a TimeZone turns them into local seconds and texts and back, and a
 * DrawSchedule uses its zone to find the next close after a given instant. Most schedule cases are
 * written as local wall-clock times and converted through localDay, so a result aligned to UTC
 * would not match. One test changes the TZ variable of the whole process and puts it back before
 * it ends.
 */
#include "backoffice/draws/DrawSchedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "backoffice/core/TimeZone.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;

// 2026-12-23 00:00:00 UTC.
constexpr std::int64_t kDayUtc = 1797984000;
// Half-hour offsets catch any alignment done on UTC instead of local time.
const TimeZone kIndia = TimeZone::fixed(seconds(5 * 3600 + 1800));

// The instant at which the local day containing kDayUtc began. For kIndia that UTC midnight is
// 05:30 local, so 19800 seconds come off and the result is 18:30 UTC on 22 December.
std::int64_t localDay(const TimeZone& zone) {
    return zone.fromLocal(zone.toLocal(kDayUtc) - zone.toLocal(kDayUtc) % 86400);
}

TEST(TimeZoneTest, FormsTheTextsTheTerminalReads) {
    const TimeZone utc = TimeZone::fixed(seconds(0));
    struct Case {
        std::int64_t at;
        const char* dateTime;
        const char* hourMinute;
        const char* clock12;
    };
    // The edges are midnight and noon, which both read 12 on the twelve-hour clock, seconds that
    // hourMinute drops instead of rounding, and one second before midnight, which belongs to the
    // day before.
    const Case cases[] = {
        {kDayUtc + 14 * 3600 + 5 * 60, "2026-12-23 14:05:00", "14:05", "2:05 PM"},
        {kDayUtc, "2026-12-23 00:00:00", "00:00", "12:00 AM"},
        {kDayUtc + 12 * 3600 + 59, "2026-12-23 12:00:59", "12:00", "12:00 PM"},
        {kDayUtc + 9 * 3600 + 7 * 60 + 3, "2026-12-23 09:07:03", "09:07", "9:07 AM"},
        {kDayUtc - 1, "2026-12-22 23:59:59", "23:59", "11:59 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(utc.dateTime(c.at), c.dateTime);
        EXPECT_EQ(utc.hourMinute(c.at), c.hourMinute);
        EXPECT_EQ(utc.clock12(c.at), c.clock12);
        EXPECT_EQ(utc.parseDateTime(c.dateTime), c.at);
    }
    EXPECT_EQ(kIndia.dateTime(kDayUtc), "2026-12-23 05:30:00");
    EXPECT_EQ(kIndia.parseDateTime("2026-12-23 05:30:00"), kDayUtc);
    EXPECT_EQ(kIndia.dayStart("2026-12-23"), kDayUtc - 5 * 3600 - 1800);
}

TEST(TimeZoneTest, RefusesMalformedTexts) {
    const TimeZone utc = TimeZone::fixed(seconds(0));
    // Each text breaks one thing: a missing part, a month, day or hour out of range, a wrong
    // separator, a trailing space, or a sign or letter where a digit belongs.
    for (const char* text :
         {"", "2026-12-23", "2026-12-23 14:05", "2026-13-01 00:00:00", "2026-02-30 00:00:00",
          "2026-12-23 24:00:00", "2026-12-23T14:05:00", "2026-12-23 14:05:00 ",
          "+026-12-23 14:05:00", "2026-12-23 1a:05:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(utc.parseDateTime(text));
    }
    for (const char* date : {"2026-1-23", "2026/12/23", "20261223", "2026-12-32", ""}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(utc.dayStart(date));
    }
}

// The process's zone: a name of the system's zone database, a POSIX rule it does not hold, or
// none (the machine's /etc/localtime).
TEST(TimeZoneTest, SystemZoneFollowsTheProcesssTz) {
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string before = saved ? saved : "";
    // 2026-07-01 12:00 UTC: summer time in Berlin.
    const std::int64_t july = kDayUtc - 175 * 86400 + 12 * 3600;
    struct Case {
        const char* tz;
        std::int64_t offset;
    };
    // POSIX counts offsets westward, so the signs look reversed: Etc/GMT+11 is eleven hours behind
    // UTC and XST-3 three hours ahead.
    const Case cases[] = {
        {"Asia/Kolkata", 5 * 3600 + 1800},
        {":Europe/Berlin", 2 * 3600},
        {"Etc/GMT+11", -11 * 3600},
        {"XST-3", 3 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        // Built anew in each pass, after tzset, so that it picks up the TZ just set.
        const TimeZone zone = TimeZone::system();
        EXPECT_EQ(zone.offsetAt(july), c.offset);
        EXPECT_EQ(zone.fromLocal(zone.toLocal(july)), july);
    }
    // An unset TZ and an empty one mean different things, so a variable that was absent is removed
    // again. The checks above are EXPECTs, so a mismatch still gets here.
    if (saved) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(DrawScheduleTest, ClosesOnLocalPeriodBoundariesWithinOpeningHours) {
    const DrawSchedule schedule(seconds(300), {8 * 60, 22 * 60, false}, kIndia);
    const std::int64_t day = localDay(kIndia);
    // Hours past 23 reach into the next day: 24 + 8 is 08:00 tomorrow.
    const auto at = [&](int hour, int minute, int second = 0) {
        return day + hour * 3600 + minute * 60 + second;
    };
    struct Case {
        const char* what;
        std::int64_t now;
        std::int64_t closes;
    };
    // A close always lies strictly after now, so 14:05:00 gives 14:10. Opening time is no close,
    // the first being 08:05, while closing time is one: 21:57 gives 22:00, and 22:00 itself gives
    // 08:05 the next morning.
    const Case cases[] = {
        {"mid-period", at(14, 2, 30), at(14, 5)},
        {"on a boundary: the next draw", at(14, 5), at(14, 10)},
        {"one second before", at(14, 4, 59), at(14, 5)},
        {"before opening: first draw", at(3, 0), at(8, 5)},
        {"at the opening minute", at(8, 0), at(8, 5)},
        {"last draw closes at closing", at(21, 57), at(22, 0)},
        {"after closing: next morning", at(22, 0), at(24 + 8, 5)},
        {"late night", at(23, 59, 59), at(24 + 8, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(schedule.nextClose(c.now), c.closes)
            << kIndia.dateTime(schedule.nextClose(c.now));
    }
}

TEST(DrawScheduleTest, AlwaysOpenAndShortPeriodsRunRoundTheClock) {
    const std::int64_t day = localDay(kIndia);
    const DrawSchedule always(seconds(300), {8 * 60, 22 * 60, true}, kIndia);
    EXPECT_EQ(always.nextClose(day + 3 * 3600 + 1), day + 3 * 3600 + 300);
    EXPECT_EQ(always.nextClose(day - 1), day) << "midnight is a draw";
    EXPECT_EQ(always.nextClose(day + 23 * 3600 + 59 * 60), day + 86400);

    // Seven seconds do not divide a day, so closes cannot restart at each midnight. They fall on
    // multiples of 7 of the local seconds: 10:00:00 here is such a multiple, which makes the first
    // close 10:00:07, although this day's midnight is not one.
    const DrawSchedule fast(seconds(7), {8 * 60, 22 * 60, true}, kIndia);
    std::int64_t now = day + 10 * 3600;
    for (int i = 0; i < 20; ++i) {
        const std::int64_t next = fast.nextClose(now);
        EXPECT_GT(next, now);
        EXPECT_LE(next - now, 7);
        EXPECT_EQ(kIndia.toLocal(next) % 7, 0);
        now = next;
    }
}

TEST(DrawScheduleTest, RefusesImpossibleSettings) {
    EXPECT_THROW(DrawSchedule(seconds(0), {}, kIndia), std::invalid_argument);
    EXPECT_THROW(DrawSchedule(seconds(300), {22 * 60, 8 * 60, false}, kIndia),
                 std::invalid_argument);
    // With the always-open flag set, the reversed hours are accepted.
    EXPECT_NO_THROW(DrawSchedule(seconds(300), {22 * 60, 8 * 60, true}, kIndia));
}

}  // namespace
}  // namespace dd::backoffice
