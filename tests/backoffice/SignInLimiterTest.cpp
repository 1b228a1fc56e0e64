#include "backoffice/roles/SignInLimiter.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

class SignInLimiterTest : public ::testing::Test {
  protected:
    void fail(std::string_view retailer, std::string_view address, int times = 1) {
        for (int i = 0; i < times; ++i) limiter.recordFailure(retailer, address, now);
    }
    bool blocked(std::string_view retailer, std::string_view address) {
        return limiter.blocked(retailer, address, now);
    }

    SignInLimiter limiter{{5, minutes(5), minutes(5)}};
    Clock::TimePoint now = Clock::TimePoint(std::chrono::hours(500000));
};

TEST_F(SignInLimiterTest, FifthFailureWithinTheWindowBlocksForTheCooldown) {
    fail("1001", "10.0.0.1", 4);
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
    fail("1001", "10.0.0.1");
    EXPECT_TRUE(blocked("1001", "10.0.0.1"));
    EXPECT_TRUE(blocked("1001", "10.0.0.9")) << "the id is blocked from every address";
    EXPECT_TRUE(blocked("2002", "10.0.0.1")) << "the address is blocked for every id";
    EXPECT_FALSE(blocked("2002", "10.0.0.9"));
    now += minutes(5) - seconds(1);
    EXPECT_TRUE(blocked("1001", "10.0.0.1"));
    now += seconds(1);
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, FailuresOlderThanTheWindowDoNotCount) {
    fail("1001", "10.0.0.1", 4);
    now += minutes(5);
    fail("1001", "10.0.0.1", 4);
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
    fail("1001", "10.0.0.1");
    EXPECT_TRUE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, GuessingManyIdsFromOneAddressBlocksThatAddress) {
    for (int i = 0; i < 5; ++i) fail("guess-" + std::to_string(i), "10.0.0.66");
    EXPECT_TRUE(blocked("1001", "10.0.0.66"));
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, SuccessClearsTheCountOfIdAndAddress) {
    fail("1001", "10.0.0.1", 4);
    limiter.recordSuccess("1001", "10.0.0.1");
    fail("1001", "10.0.0.1", 4);
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, ForgettingStaleKeysKeepsBlocksThatStillRun) {
    fail("victim", "10.0.0.1", 5);
    // Enough guessed ids to make the limiter sweep its tables.
    now += minutes(1);
    for (int i = 0; i < 10050; ++i) fail("id-" + std::to_string(i), "addr-" + std::to_string(i));
    now += minutes(3);
    fail("one-more", "addr-x");
    EXPECT_TRUE(blocked("victim", "10.0.0.2"));
    EXPECT_TRUE(blocked("someone", "10.0.0.1"));
}

}  // namespace
}  // namespace dd::backoffice
