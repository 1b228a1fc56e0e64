/*
 * Checks how DateTime reads text, does arithmetic and converts to and from a time point, and how
 * format writes it out. Most tests walk a table of cases and put the row's input in a
 * SCOPED_TRACE, so a failure names its row. The braces list year, month, day, hour, minute, second
 * and millisecond in that order. The last test joins the two halves by parsing what format wrote.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/DateTimeFormat.h"

namespace dd {

// GoogleTest finds this by argument-dependent lookup, so it has to sit in dd beside DateTime; in
// the unnamed namespace below it would not be found. The pattern goes down to milliseconds so that
// values one millisecond apart look different in a failure message.
void PrintTo(const DateTime& v, std::ostream* os) {
    *os << format(v, "yyyy-MM-dd HH:mm:ss.fff");
}

namespace {

using namespace std::chrono;

TEST(DateTimeParse, AcceptsTheCommonDesktopForms) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // The separator decides the field order: slashes after a short first field mean month first,
    // dashes or dots mean day first. A zone suffix is accepted but does not shift the time, so
    // 14:05 at +05:30 stays 14:05. Fractions are cut, not rounded: .1239999 gives 123 ms, while .1
    // gives 100. The number in /Date(...)/ counts milliseconds from 1970 in UTC, and a negative
    // one lands before it.
    const Case cases[] = {
        {"2026-12-23 14:05:00", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-12-23T14:05:00", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-12-23T14:05:00.123", {2026, 12, 23, 14, 5, 0, 123}},
        {"2026-12-23T14:05:00.1", {2026, 12, 23, 14, 5, 0, 100}},
        {"2026-12-23T14:05:00.1239999", {2026, 12, 23, 14, 5, 0, 123}},
        {"2026-12-23T14:05:00Z", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-12-23T14:05:00+05:30", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-12-23T14:05:00-0800", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-12-23 14:05", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026/12/23 14:05:00", {2026, 12, 23, 14, 5, 0, 0}},
        {"2026-1-2 3:04:05", {2026, 1, 2, 3, 4, 5, 0}},
        {"12/23/2026 2:05:00 PM", {2026, 12, 23, 14, 5, 0, 0}},
        {"12/23/2026 2:05:00PM", {2026, 12, 23, 14, 5, 0, 0}},
        {"12/23/2026 12:30:00 am", {2026, 12, 23, 0, 30, 0, 0}},
        {"12/23/2026 12:30 PM", {2026, 12, 23, 12, 30, 0, 0}},
        {"12/23/2026 14:05", {2026, 12, 23, 14, 5, 0, 0}},
        {"1/2/2026", {2026, 1, 2, 0, 0, 0, 0}},
        {"23-12-2026 14:05", {2026, 12, 23, 14, 5, 0, 0}},
        {"23.12.2026 14:05:09", {2026, 12, 23, 14, 5, 9, 0}},
        {"2026-12-23", {2026, 12, 23, 0, 0, 0, 0}},
        {"  2026-12-23 14:05:00  ", {2026, 12, 23, 14, 5, 0, 0}},
        {"2024-02-29 23:59:59.999", {2024, 2, 29, 23, 59, 59, 999}},
        {"/Date(1766498700000)/", {2025, 12, 23, 14, 5, 0, 0}},
        {"/Date(1766498700123+0530)/", {2025, 12, 23, 14, 5, 0, 123}},
        {"/Date(-1000)/", {1969, 12, 31, 23, 59, 59, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::parse(c.text);
        // ASSERT leaves the test at the first text that does not parse, which keeps the next line
        // from dereferencing an empty optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(DateTimeParse, RefusesGarbageAndOutOfRangeFields) {
    // Every text here must fail as a whole; none may be repaired or read in part. Days are checked
    // against the month and the leap year, hour 24 and second 60 are out, and hour 13 may not
    // carry PM. Minutes need two digits, a fraction takes at most seven, and a time without a date
    // is not enough.
    const char* cases[] = {
        "",
        "   ",
        "garbage",
        "2026-13-01",
        "2026-00-10",
        "2026-02-30",
        "2025-02-29",
        "2026-12-32",
        "2026-12-23 25:00",
        "2026-12-23 24:00",
        "2026-12-23 14:60",
        "2026-12-23 14:05:60",
        "2026-12-23 13:05 PM",
        "2026-12-23 14:5",
        "2026-12-23 14",
        "2026-12-23T",
        "2026-12-23 14:05:00 extra",
        "2026-12-23 14:05:00.",
        "2026-12-23 14:05:00.12345678",
        "2026-12/23",
        "12/23/26",
        "23/12/2026",  // month first with slashes
        "12-23-2026",  // day first with dashes
        "12/23/2026T14:05",
        "0000-01-01",
        "20261-12-23",
        "14:05",
        "2026-12-23 14:05:00+99:00",
        "/Date(abc)/",
        "/Date(1766498700000)",
        "2026-12-23\n14:05",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::parse(text).has_value());
    }
}

TEST(DateTimeArithmetic, AddSecondsCarriesAcrossFieldsAndRoundsToMilliseconds) {
    struct Case {
        DateTime start;
        double seconds;
        DateTime expected;
    };
    // The sum is rounded to the nearest millisecond: 0.0004 s is 0.4 ms and vanishes, 0.0006 s is
    // 0.6 ms and becomes 1. The second row carries through every field: 23:59:30 plus 45.5 s is
    // 00:00:15.500 on the first day of the next year.
    const Case cases[] = {
        {{2026, 12, 23, 14, 5, 0, 0}, 300, {2026, 12, 23, 14, 10, 0, 0}},
        {{2026, 12, 31, 23, 59, 30, 0}, 45.5, {2027, 1, 1, 0, 0, 15, 500}},
        {{2024, 2, 28, 23, 0, 0, 0}, 3600, {2024, 2, 29, 0, 0, 0, 0}},
        {{2026, 3, 1, 0, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59, 0}},
        {{2026, 1, 1, 0, 0, 0, 0}, 0.0004, {2026, 1, 1, 0, 0, 0, 0}},
        {{2026, 1, 1, 0, 0, 0, 0}, 0.0006, {2026, 1, 1, 0, 0, 0, 1}},
        {{1970, 1, 1, 0, 0, 0, 0}, -0.001, {1969, 12, 31, 23, 59, 59, 999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.start.addSeconds(c.seconds), c.expected);
        // The difference is taken from start to expected, so it is negative when time runs
        // backwards. It can only show whole milliseconds, hence the same rounding of the input:
        // 0.0006 is compared as 0.001.
        EXPECT_DOUBLE_EQ(DateTime::secondsBetween(c.start, c.expected),
                         std::round(c.seconds * 1000) / 1000);
    }
}

TEST(DateTimeArithmetic, ComparesChronologically) {
    const DateTime a{2026, 12, 23, 14, 5, 0, 0};
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_LT(a, (DateTime{2026, 12, 23, 14, 5, 0, 1}));
    EXPECT_LT(a, (DateTime{2027, 1, 1, 0, 0, 0, 0}));
    EXPECT_GT(a, (DateTime{2026, 11, 30, 23, 59, 59, 999}));
    EXPECT_EQ(a, (DateTime{2026, 12, 23, 14, 5, 0, 0}));
}

TEST(DateTimeConversion, TimePointRoundTripsAtAnOffset) {
    // This is 08:35 UTC; adding the offset of 5 h 30 min gives the local 14:05 expected below. The
    // way back needs the same offset, because a DateTime holds none.
    const auto instant = sys_days(2026y / 12 / 23) + 8h + 35min + 123ms;
    const auto local = DateTime::fromTimePoint(instant, hours(5) + minutes(30));
    EXPECT_EQ(local, (DateTime{2026, 12, 23, 14, 5, 0, 123}));
    EXPECT_EQ(local.toTimePoint(hours(5) + minutes(30)), instant);
    EXPECT_EQ(DateTime::fromTimePoint(instant), (DateTime{2026, 12, 23, 8, 35, 0, 123}));
    // One millisecond before the epoch has to round down to the previous day. Division that
    // truncates towards zero would give the wrong day and negative fields.
    EXPECT_EQ(DateTime::fromTimePoint(system_clock::time_point{} - 1ms),
              (DateTime{1969, 12, 31, 23, 59, 59, 999}));
}

TEST(DateTimeFormat, FormatsCustomPatterns) {
    struct Case {
        DateTime value;
        const char* pattern;
        const char* expected;
    };
    const DateTime afternoon{2026, 12, 23, 14, 5, 9, 7};
    const DateTime halfPastMidnight{2026, 1, 2, 0, 30, 0, 0};
    const DateTime noon{2026, 7, 4, 12, 0, 0, 120};
    // Hours written with h run from 12 through 11, so 0:30 prints as 12:30. Each f is one digit of
    // the fraction from the left: 120 ms gives 1, 12 and 1200 for f, ff and ffff. Two quoted parts
    // side by side simply join, which is why 'o''clock' prints oclock without an apostrophe. A
    // backslash makes the next character literal, and % lets a single letter stand as a custom
    // pattern.
    const Case cases[] = {
        {afternoon, "h:mm", "2:05"},
        {halfPastMidnight, "h:mm", "12:30"},
        {noon, "h:mm", "12:00"},
        {afternoon, "HH:mm", "14:05"},
        {halfPastMidnight, "HH:mm", "00:30"},
        {afternoon, "H:m:s", "14:5:9"},
        {afternoon, "dd-MM-yyyy", "23-12-2026"},
        {halfPastMidnight, "d-M-yy", "2-1-26"},
        {afternoon, "yyyy-MM-dd", "2026-12-23"},
        {afternoon, "hh:mm tt", "02:05 PM"},
        {halfPastMidnight, "hh:mm tt", "12:30 AM"},
        {noon, "h t", "12 P"},
        {afternoon, "yyyy-MM-dd HH:mm:ss", "2026-12-23 14:05:09"},
        {afternoon, "HH:mm:ss.fff", "14:05:09.007"},
        {noon, "ss.f ff ffff", "00.1 12 1200"},
        {afternoon, "ddd, dd MMM yyyy", "Wed, 23 Dec 2026"},
        {noon, "dddd MMMM", "Saturday July"},
        {DateTime{5, 3, 4, 0, 0, 0, 0}, "y yy yyyy yyyyy", "5 05 0005 00005"},
        {afternoon, "'at' h 'o''clock'", "at 2 oclock"},
        {afternoon, "\"day\" d \\d", "day 23 d"},
        {afternoon, "%h", "2"},
        {afternoon, "yyyy/MM/dd", "2026/12/23"},
        {afternoon, "", ""},
        {afternoon, "[h]", "[2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(format(c.value, c.pattern), c.expected);
    }
}

TEST(DateTimeFormat, ParsesWhatItFormats) {
    const DateTime value{2026, 12, 23, 14, 5, 9, 7};
    // The bare T in the second pattern is no format letter, so it is copied through and parse then
    // takes it as the separator.
    for (const char* pattern : {"yyyy-MM-dd HH:mm:ss.fff", "yyyy-MM-ddTHH:mm:ss.fff"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(DateTime::parse(format(value, pattern)), value);
    }
    // This pattern has no fraction, so the 7 ms are lost on the way and the expected value is
    // moved back by the same amount.
    EXPECT_EQ(DateTime::parse(format(value, "MM/dd/yyyy hh:mm:ss tt")), value.addSeconds(-0.007));
}

}  // namespace
}  // namespace dd
