/*
 * Checks how instants become local calendar time under a chosen zone, how a hand-moved clock keeps
 * local and UTC time in step, and how a seeded random source behaves. The zone cases change the
 * process-wide TZ variable through a scoped guard, so one case has to end before the next begins.
 * The random tests use fixed seeds, which keeps their runs repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/DefaultRandomSource.h"
#include "platform/SystemClock.h"
#include "support/FakeClock.h"

namespace dd {
namespace {

using namespace std::chrono;

// Sets TZ for the test's lifetime and puts back what was there.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // A variable that was not set before is removed, since an empty TZ differs from none.
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

TEST(SystemClock, LocalTimeFollowsTheConfiguredZoneIncludingDaylightTime) {
    struct Case {
        const char* tz;
        sys_time<milliseconds> instant;
        DateTime expected;
    };
    // POSIX zone strings count hours west of Greenwich, so IST-5:30 lies ahead of UTC and 08:35
    // becomes 14:05. The CET pair covers both sides of daylight time: 10:00 gives 12:00 in July
    // and 11:00 in January. PST8PDT carries 03:00 on 1 January back to 19:00 in the previous year.
    const Case cases[] = {
        {"IST-5:30", sys_days(2026y / 12 / 23) + 8h + 35min + 250ms, {2026, 12, 23, 14, 5, 0, 250}},
        {"UTC0",
         sys_days(2026y / 12 / 31) + 23h + 59min + 59s + 999ms,
         {2026, 12, 31, 23, 59, 59, 999}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2026y / 7 / 1) + 10h, {2026, 7, 1, 12, 0, 0, 0}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", sys_days(2026y / 1 / 1) + 10h, {2026, 1, 1, 11, 0, 0, 0}},
        {"PST8PDT,M3.2.0,M11.1.0", sys_days(2026y / 1 / 1) + 3h, {2025, 12, 31, 19, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(SystemClock::toLocal(c.instant), c.expected);
    }
}

TEST(FakeClock, AdvancesLocalAndUtcTogether) {
    test::FakeClock clock({2026, 12, 23, 14, 5, 0, 0}, hours(5) + minutes(30));
    EXPECT_EQ(clock.utcNow(), sys_days(2026y / 12 / 23) + 8h + 35min);
    // 300.5 seconds is five minutes and 500 ms, so the fraction has to survive too.
    clock.advance(300.5);
    EXPECT_EQ(clock.localNow(), (DateTime{2026, 12, 23, 14, 10, 0, 500}));
    EXPECT_EQ(clock.utcNow(), sys_days(2026y / 12 / 23) + 8h + 40min + 500ms);
}

TEST(DefaultRandomSource, SameSeedGivesTheSameNumbers) {
    DefaultRandomSource a(1234);
    DefaultRandomSource b(1234);
    DefaultRandomSource c(4321);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.range(1000, 9999));
        fromB.push_back(b.range(1000, 9999));
        fromC.push_back(c.range(1000, 9999));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Holds only if the 50 draws before it left both sources in the same state.
    EXPECT_EQ(a.unit(), b.unit());
}

TEST(DefaultRandomSource, RangeStaysInBoundsAndReachesEveryValue) {
    struct Case {
        int min;
        int max;
        // -1 skips the count: 5000 draws cannot reach all 8999 values of 1000..9999, for example.
        int expectDistinct;
    };
    const Case cases[] = {
        {0, 10, 10},
        {1000, 9999, -1},
        {-5, 5, 10},
        {7, 8, 1},
        {3, 3, 1},
        {9, 2, 1},  // empty ranges give the minimum
        {INT_MIN, INT_MAX, -1},
    };
    DefaultRandomSource random(99);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.range(c.min, c.max);
            if (c.max > c.min) {
                ASSERT_GE(value, c.min);
                ASSERT_LT(value, c.max);
            } else {
                ASSERT_EQ(value, c.min);
            }
            seen.insert(value);
        }
        if (c.expectDistinct > 0) {
            EXPECT_EQ(static_cast<int>(seen.size()), c.expectDistinct);
        }
    }
}

TEST(DefaultRandomSource, UnitIsInTheHalfOpenInterval) {
    DefaultRandomSource random(7);
    float lowest = 1.f;
    float highest = 0.f;
    for (int i = 0; i < 100000; ++i) {
        const float value = random.unit();
        ASSERT_GE(value, 0.f);
        // A double just below 1 can round up to 1.0f when narrowed, which this bound would catch.
        ASSERT_LT(value, 1.f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

}  // namespace
}  // namespace dd
