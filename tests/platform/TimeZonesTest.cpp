#include "platform/TimeZones.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/PosixTimeZoneRule.h"
#include "platform/TzifZone.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using namespace std::chrono;
using test::TempFolder;

// Builds TZif bytes the way zic lays them out: a version 1 block (32-bit times), then the
// version 2 header and block (64-bit times), then the footer.
struct TzifBuilder {
    struct Type {
        std::int32_t offset;
        bool dst;
    };
    std::vector<std::pair<std::int64_t, std::uint8_t>> transitions;
    std::vector<Type> types = {{0, false}};
    std::string footer;
    char version = '2';

    static void put32(std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    }
    static void put64(std::string& out, std::uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    }
    void header(std::string& out, std::size_t timeCount) const {
        out += "TZif";
        out += version;
        out.append(15, '\0');
        for (auto count : {std::size_t{0}, std::size_t{0}, std::size_t{0}, timeCount, types.size(),
                           std::size_t{4}}) {
            put32(out, static_cast<std::uint32_t>(count));
        }
    }
    void block(std::string& out, bool wide, std::size_t timeCount) const {
        for (std::size_t i = 0; i < timeCount; ++i) {
            if (wide) {
                put64(out, static_cast<std::uint64_t>(transitions[i].first));
            } else {
                put32(out, static_cast<std::uint32_t>(transitions[i].first));
            }
        }
        for (std::size_t i = 0; i < timeCount; ++i) out += static_cast<char>(transitions[i].second);
        for (const auto& type : types) {
            put32(out, static_cast<std::uint32_t>(type.offset));
            out += static_cast<char>(type.dst);
            out += '\0';
        }
        out.append("ABC", 4);
    }
    std::string bytes() const {
        std::string out;
        header(out, 0);  // real files keep only the 32-bit range here; none is simplest
        block(out, false, 0);
        if (version == '\0') return out;
        header(out, transitions.size());
        block(out, true, transitions.size());
        out += "\n" + footer + "\n";
        return out;
    }
};

std::int64_t unix(sys_seconds t) {
    return t.time_since_epoch().count();
}

class TimeZonesTest : public ::testing::Test {
  protected:
    void install(const std::string& name, const std::string& bytes) {
        const auto file = folder / "zoneinfo" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::filesystem::path root() const { return folder / "zoneinfo"; }

    TempFolder folder;
};

TEST_F(TimeZonesTest, TransitionsPickTheOffsetInForceAtTheInstant) {
    TzifBuilder zone;
    zone.types = {{3600, false}, {7200, true}};
    const auto springForward = sys_days(2030y / 3 / 31) + 1h;
    const auto fallBack = sys_days(2030y / 10 / 27) + 1h;
    zone.transitions = {{unix(springForward), 1}, {unix(fallBack), 0}};
    install("Test/Zone", zone.bytes());

    struct Case {
        sys_seconds instant;
        DateTime expected;
    };
    const Case cases[] = {
        {sys_days(2030y / 1 / 15) + 12h, {2030, 1, 15, 13, 0, 0, 0}},  // before the first
        {springForward - 1s, {2030, 3, 31, 1, 59, 59, 0}},
        {springForward, {2030, 3, 31, 3, 0, 0, 0}},
        {fallBack - 1s, {2030, 10, 27, 2, 59, 59, 0}},
        {fallBack, {2030, 10, 27, 2, 0, 0, 0}},
        {sys_days(2040y / 7 / 1), {2040, 7, 1, 1, 0, 0, 0}},  // after the last, no footer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(unix(c.instant));
        std::string error;
        const auto local = TimeZones::convert(c.instant, "Test/Zone", &error, root());
        ASSERT_TRUE(local.has_value()) << error;
        EXPECT_EQ(*local, c.expected);
    }
}

TEST_F(TimeZonesTest, FooterRuleCoversInstantsAfterTheLastTransition) {
    struct Case {
        const char* footer;
        sys_seconds instant;
        seconds offset;
    };
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2050y / 7 / 1), 2h},
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2050y / 1 / 1), 1h},
        // Last Sunday of March 2050 is the 27th; the change is at 01:00 UTC.
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2050y / 3 / 27) + 1h - 1s, 1h},
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2050y / 3 / 27) + 1h, 2h},
        {"GMT0BST,M3.5.0/1,M10.5.0", sys_days(2050y / 8 / 1), 1h},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", sys_days(2050y / 1 / 10), 11h},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", sys_days(2050y / 7 / 10), 10h},
        {"EST5EDT,M3.2.0,M11.1.0", sys_days(2050y / 7 / 4), -4h},
        {"EST5EDT", sys_days(2050y / 7 / 4), -4h},  // default US dates
        {"<+0530>-5:30", sys_days(2050y / 7 / 4), 5h + 30min},
        {"<-03>3", sys_days(2050y / 7 / 4), -3h},
        {"XST-2XDT-3,J60/0,J300/0", sys_days(2052y / 3 / 1) + 1h, 3h},  // J60 is Mar 1
        {"XST-2XDT-3,59/0,300/0", sys_days(2052y / 2 / 29) + 1h, 3h},   // day 59 of a leap year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.footer) + " @" + std::to_string(unix(c.instant)));
        TzifBuilder zone;
        zone.types = {{0, false}};
        zone.transitions = {{unix(sys_days(2000y / 1 / 1)), 0}};
        zone.footer = c.footer;
        install("Test/Footer", zone.bytes());
        std::string error;
        const auto offset = TimeZones::utcOffset(c.instant, "Test/Footer", &error, root());
        ASSERT_TRUE(offset.has_value()) << error;
        EXPECT_EQ(*offset, c.offset);
    }
}

TEST_F(TimeZonesTest, IdsThatCouldNameOtherFilesAreRefused) {
    TzifBuilder zone;
    install("Good/Zone", zone.bytes());
    // A valid zone file just outside the root: reaching it would be a path escape.
    std::ofstream(folder / "outside", std::ios::binary) << zone.bytes();

    using namespace std::string_literals;
    const std::string cases[] = {
        "../outside",    "Good/../../outside", "/etc/localtime", "..",   "",
        "Good\\Zone",    "Good/Zone;rm",       "Good/Zone\n",    "$(x)", "Good/*",
        "Good/Zone\0x"s,
    };
    for (const auto& id : cases) {
        SCOPED_TRACE(id);
        std::string error;
        EXPECT_FALSE(TimeZones::convert(system_clock::now(), id, &error, root()).has_value());
        EXPECT_NE(error.find("invalid time zone id"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(TimeZones::convert(system_clock::now(), "Good/Zone", &error, root()));
}

TEST_F(TimeZonesTest, MissingOrDamagedZoneFilesFailWithAReason) {
    TzifBuilder good;
    good.types = {{3600, false}};
    good.transitions = {{100, 0}};
    const auto bytes = good.bytes();
    auto badIndex = good;
    badIndex.transitions = {{100, 5}};
    auto badFooter = good;
    badFooter.footer = "garbage,rule";
    std::filesystem::create_directories(root() / "Folder");

    struct Case {
        const char* id;
        std::optional<std::string> content;
        const char* reason;
    };
    const Case cases[] = {
        {"No/Such", std::nullopt, "unknown time zone"},
        {"Folder", std::nullopt, "unknown time zone"},
        {"Bad/Magic", "TZxf" + bytes.substr(4), "not TZif"},
        {"Bad/Short", bytes.substr(0, bytes.size() - 20), "truncated"},
        {"Bad/Index", badIndex.bytes(), "type index"},
        {"Bad/Footer", badFooter.bytes(), "footer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.content) install(c.id, *c.content);
        std::string error;
        EXPECT_FALSE(TimeZones::convert(system_clock::now(), c.id, &error, root()).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(TimeZonesTest, VersionOneFilesAreRead) {
    TzifBuilder zone;
    zone.version = '\0';
    zone.types = {{-18000, false}};
    install("Old/Zone", zone.bytes());
    std::string error;
    EXPECT_EQ(TimeZones::utcOffset(system_clock::now(), "Old/Zone", &error, root()), seconds(-5h))
        << error;
}

TEST_F(TimeZonesTest, WindowsIdsMapToTheirIanaZone) {
    TzifBuilder kolkata;
    kolkata.types = {{19800, false}};
    install("Asia/Kolkata", kolkata.bytes());
    std::string error;
    const auto local = TimeZones::convert(sys_days(2026y / 12 / 23) + 8h + 35min,
                                          "India Standard Time", &error, root());
    ASSERT_TRUE(local.has_value()) << error;
    EXPECT_EQ(*local, (DateTime{2026, 12, 23, 14, 5, 0, 0}));
    EXPECT_EQ(TimeZones::ianaName("GMT Standard Time"), "Europe/London");
    EXPECT_EQ(TimeZones::ianaName("Pacific Standard Time"), "America/Los_Angeles");
    EXPECT_EQ(TimeZones::ianaName("Central European Standard Time"), "Europe/Warsaw");
    EXPECT_EQ(TimeZones::ianaName("Asia/Tokyo"), "Asia/Tokyo");
}

TEST(TimeZonesSystem, ConvertsWithTheInstalledZoneFiles) {
    struct Case {
        const char* id;
        sys_seconds instant;
        seconds offset;
    };
    const Case cases[] = {
        {"Asia/Kolkata", sys_days(2026y / 12 / 23) + 8h, 5h + 30min},
        {"India Standard Time", sys_days(2026y / 6 / 1), 5h + 30min},
        {"Europe/London", sys_days(2026y / 1 / 15), 0s},
        {"GMT Standard Time", sys_days(2026y / 7 / 15), 1h},
        {"Pacific Standard Time", sys_days(2026y / 7 / 15), -7h},
        {"Eastern Standard Time", sys_days(2026y / 12 / 15), -5h},
        {"Central European Standard Time", sys_days(2026y / 7 / 15), 2h},
        {"Europe/London", sys_days(2060y / 7 / 15), 1h},  // past any file's transitions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (!std::filesystem::exists(std::filesystem::path(TimeZones::kDefaultRoot) /
                                     TimeZones::ianaName(c.id))) {
            continue;
        }
        std::string error;
        const auto local = TimeZones::convert(c.instant, c.id, &error);
        ASSERT_TRUE(local.has_value()) << error;
        EXPECT_EQ(*local, DateTime::fromTimePoint(c.instant, c.offset));
    }
}

}  // namespace
}  // namespace dd
