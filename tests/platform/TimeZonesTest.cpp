/*
 * Checks TimeZones' conversion of UTC instants to local time, its offset lookup and its mapping of
 * Windows ids to IANA names. Instants one second apart on either side of a clock change pin down
 * which offset applies. Ids with a forbidden form and ids that name no zone must both fail, each
 * with its own message. A failure is an empty optional plus a reason in the error string, which
 * the tests print or search.
 */
#include "platform/TimeZones.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

using namespace std::chrono;

// Against the system's zone database (Debian's tzdata).
TEST(TimeZones, TransitionsPickTheOffsetInForceAtTheInstant) {
    // Berlin in 2030: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
    const auto springForward = sys_days(2030y / 3 / 31) + 1h;
    const auto fallBack = sys_days(2030y / 10 / 27) + 1h;
    struct Case {
        sys_seconds instant;
        DateTime expected;
    };
    // The instant of change already has the new offset. In March 01:59:59 is followed by 03:00:00;
    // in October 02:59:59 is followed by 02:00:00, so that local hour occurs twice and only the
    // instant tells the two apart.
    const Case cases[] = {
        {sys_days(2030y / 1 / 15) + 12h, {2030, 1, 15, 13, 0, 0, 0}},
        {springForward - 1s, {2030, 3, 31, 1, 59, 59, 0}},
        {springForward, {2030, 3, 31, 3, 0, 0, 0}},
        {fallBack - 1s, {2030, 10, 27, 2, 59, 59, 0}},
        {fallBack, {2030, 10, 27, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instant.time_since_epoch().count());
        std::string error;
        const auto local = TimeZones::convert(c.instant, "Europe/Berlin", &error);
        ASSERT_TRUE(local.has_value()) << error;
        EXPECT_EQ(*local, c.expected);
    }
}

// The system's zone files carry transitions up to 2037; instants after their last one take the
// last offset (date/tz over the system database does not read the files' footer rule).
TEST(TimeZones, RulesCoverTheYearsAhead) {
    struct Case {
        const char* id;
        sys_seconds instant;
        seconds offset;
    };
    // Sydney has its larger offset in January, as its summer falls then. The cases for 2050 use
    // zones with a fixed offset, so they do not depend on changes past the end of the zone files.
    // The sign in "Etc/GMT+3" is reversed: it lies three hours behind UTC.
    const Case cases[] = {
        {"Europe/Berlin", sys_days(2036y / 7 / 1), 2h},
        {"Europe/Berlin", sys_days(2036y / 1 / 1), 1h},
        // Last Sunday of March 2036 is the 30th; the change is at 01:00 UTC.
        {"Europe/Berlin", sys_days(2036y / 3 / 30) + 1h - 1s, 1h},
        {"Europe/Berlin", sys_days(2036y / 3 / 30) + 1h, 2h},
        {"Europe/London", sys_days(2036y / 8 / 1), 1h},
        {"Australia/Sydney", sys_days(2036y / 1 / 10), 11h},
        {"Australia/Sydney", sys_days(2036y / 7 / 10), 10h},
        {"America/New_York", sys_days(2036y / 7 / 4), -4h},
        {"Asia/Kolkata", sys_days(2050y / 7 / 4), 5h + 30min},
        {"Asia/Kathmandu", sys_days(2050y / 7 / 4), 5h + 45min},
        {"Etc/GMT+3", sys_days(2050y / 7 / 4), -3h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " @" +
                     std::to_string(c.instant.time_since_epoch().count()));
        std::string error;
        const auto offset = TimeZones::utcOffset(c.instant, c.id, &error);
        ASSERT_TRUE(offset.has_value()) << error;
        EXPECT_EQ(*offset, c.offset);
    }
}

TEST(TimeZones, IdsThatCouldNameOtherFilesAreRefused) {
    using namespace std::string_literals;
    // The last id holds a NUL byte, kept by the s suffix. Read as a C string it would end there
    // and pass for "Europe/Berlin".
    const std::string cases[] = {
        "../../../etc/passwd", "Europe/../../etc/passwd", "/etc/localtime",  "..",   "",
        "Europe\\Berlin",      "Europe/Berlin;rm",        "Europe/Berlin\n", "$(x)", "Europe/*",
        "Europe/Berlin\0x"s,
    };
    for (const auto& id : cases) {
        SCOPED_TRACE(id);
        std::string error;
        EXPECT_FALSE(TimeZones::convert(system_clock::now(), id, &error).has_value());
        // The message matters: it shows that the id was refused for its form, and not looked up
        // without success.
        EXPECT_NE(error.find("invalid time zone id"), std::string::npos) << error;
    }
}

TEST(TimeZones, UnknownZonesFailWithAReason) {
    // The first is well formed but names no zone, the second is only the region part of zone
    // names, and the third looks like a Windows id but has no mapping.
    for (const char* id : {"No/Such", "Europe", "Mars Standard Time"}) {
        SCOPED_TRACE(id);
        std::string error;
        EXPECT_FALSE(TimeZones::convert(system_clock::now(), id, &error).has_value());
        EXPECT_NE(error.find("unknown time zone: "), std::string::npos) << error;
    }
}

TEST(TimeZones, WindowsIdsMapToTheirIanaZone) {
    std::string error;
    const auto local =
        TimeZones::convert(sys_days(2026y / 12 / 23) + 8h + 35min, "India Standard Time", &error);
    ASSERT_TRUE(local.has_value()) << error;
    // 08:35 UTC plus 5 h 30 min is 14:05.
    EXPECT_EQ(*local, (DateTime{2026, 12, 23, 14, 5, 0, 0}));
    EXPECT_EQ(TimeZones::ianaName("GMT Standard Time"), "Europe/London");
    EXPECT_EQ(TimeZones::ianaName("Pacific Standard Time"), "America/Los_Angeles");
    EXPECT_EQ(TimeZones::ianaName("Central European Standard Time"), "Europe/Warsaw");
    // An id that is already an IANA name comes back unchanged.
    EXPECT_EQ(TimeZones::ianaName("Asia/Tokyo"), "Asia/Tokyo");

    struct Case {
        const char* id;
        sys_seconds instant;
        seconds offset;
    };
    // "Standard" in a Windows id does not rule out summer time: Pacific gives -7 h in July, not -8
    // h.
    const Case cases[] = {
        {"India Standard Time", sys_days(2026y / 6 / 1), 5h + 30min},
        {"GMT Standard Time", sys_days(2026y / 7 / 15), 1h},
        {"Pacific Standard Time", sys_days(2026y / 7 / 15), -7h},
        {"Eastern Standard Time", sys_days(2026y / 12 / 15), -5h},
        {"Central European Standard Time", sys_days(2026y / 7 / 15), 2h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The optional is compared directly with the offset, so an empty result fails too and
        // prints the reason.
        EXPECT_EQ(TimeZones::utcOffset(c.instant, c.id, &error), c.offset) << error;
    }
}

}  // namespace
}  // namespace dd
