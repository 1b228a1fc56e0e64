/*
 * Checks how failed sign-ins slow down later ones. The limiter keeps its counts in the storage,
 * one for the pair of id and address, one for the address and one for the id. admit() counts an
 * attempt as failed before the password is checked, passwordMatched() takes that back, and
 * signedIn() clears the pair. The tests pass the time in through `now`, so waits are stepped over
 * by moving that field, not the storage's clock.
 */
#include "backoffice/roles/SignInLimiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;

// Small numbers, so that each rule shows within a few failures.
constexpr SignInLimiter::Policy kPolicy{3, 6, 5, seconds(1), seconds(60), seconds(3600)};

class SignInLimiterTest : public ::testing::Test {
  protected:
    // Failures counted whatever the waits say, as if they had come in before.
    void fail(std::string_view retailer, std::string_view address, int times = 1) {
        // The callback could refuse the attempt. Answering false each time gets the failure
        // counted even while a wait is running. The cutoff before it marks counts old enough to
        // start again.
        for (int i = 0; i < times; ++i) {
            storage->sessions().countSignInAttempt(retailer, address, now,
                                                   now - kPolicy.forgetAfter,
                                                   [](const auto&) { return false; });
        }
    }
    // Whether an attempt now would be refused unchecked; one that is let in had the right
    // password, so it leaves the counts as they were.
    bool blocked(std::string_view retailer, std::string_view address) {
        // A refused attempt is not counted, so asking during a wait does not lengthen it.
        if (!limiter->admit(retailer, address, now)) return true;
        limiter->passwordMatched(retailer, address);
        return false;
    }
    void signIn(std::string_view retailer, std::string_view address) {
        // Unlike blocked(), this ends in signedIn() and so wipes the pair's count. It works only
        // when no wait is running.
        ASSERT_TRUE(limiter->admit(retailer, address, now));
        limiter->signedIn(retailer, address);
    }

    dd::test::TempFolder dir;
    test::ManualClock clock;
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> storage = database.open(clock);
    std::unique_ptr<SignInLimiter> limiter =
        std::make_unique<SignInLimiter>(storage->sessions(), kPolicy);
    Clock::TimePoint now = Clock::TimePoint(std::chrono::hours(500000));
};

TEST_F(SignInLimiterTest, PastTheFreeFailuresEachFailureDoublesTheWaitUpToTheCeiling) {
    fail("1001", "10.0.0.1", 3);
    EXPECT_FALSE(blocked("1001", "10.0.0.1")) << "three free failures";
    struct Step {
        int failuresSoFar;
        seconds wait;
    };
    // The wait is one second doubled for each failure past the fourth: 4 gives 1, 5 gives 2, 6
    // gives 4. Twelve would give 256 seconds and is cut to the ceiling of 60.
    const Step steps[] = {{4, seconds(1)}, {5, seconds(2)}, {6, seconds(4)}, {12, seconds(60)}};
    int failures = 3;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.failuresSoFar);
        // Adds only the difference, for example six failures to get from 6 to 12. They are dated
        // at the current `now`, from which the new wait runs.
        fail("1001", "10.0.0.1", step.failuresSoFar - failures);
        failures = step.failuresSoFar;
        EXPECT_TRUE(blocked("1001", "10.0.0.1"));
        // One millisecond before the end the attempt is still refused; exactly at the end it is
        // let in.
        now += step.wait - std::chrono::milliseconds(1);
        EXPECT_TRUE(blocked("1001", "10.0.0.1"));
        now += std::chrono::milliseconds(1);
        EXPECT_FALSE(blocked("1001", "10.0.0.1"));
    }
}

TEST_F(SignInLimiterTest, AnIdAttackedFromManyAddressesStillLetsItsOwnerInFromACleanAddress) {
    // Each address fails once, which is within the free failures of its pair, so the wait seen
    // below comes from the id's count of 30. It applies only to addresses that have themselves
    // failed on the id.
    for (int i = 0; i < 30; ++i) fail("1001", "10.0.1." + std::to_string(i));
    EXPECT_TRUE(blocked("1001", "10.0.1.7")) << "an address that failed on the id waits";
    EXPECT_FALSE(blocked("1001", "10.0.9.9")) << "the owner from a new address is not locked out";
    EXPECT_FALSE(blocked("2002", "10.0.1.7")) << "other ids from those addresses are not slowed";
    now += seconds(60);
    EXPECT_FALSE(blocked("1001", "10.0.1.7"));
}

TEST_F(SignInLimiterTest, ASuccessClearsOnlyItsOwnIdAndAddressCount) {
    fail("victim", "10.0.0.66", 4);
    EXPECT_TRUE(blocked("victim", "10.0.0.66"));
    signIn("own-account", "10.0.0.66");
    EXPECT_TRUE(blocked("victim", "10.0.0.66")) << "one's own account buys no guesses";
    // The fourth failure costs one second, which must pass before signIn() can be admitted.
    now += seconds(1);
    signIn("victim", "10.0.0.66");
    EXPECT_FALSE(blocked("victim", "10.0.0.66"));
}

TEST_F(SignInLimiterTest, GuessesSentAtTheSameInstantAreCheckedNoFurtherThanTheFreeFailures) {
    constexpr int kGuesses = 12;
    // The latch holds the threads until all twelve are ready, so they reach admit() together.
    // Checking and counting must be one step: attempts that find 0, 1, 2 or 3 failures pass, and
    // the fifth finds 4 and is refused. If the two were apart, several threads could read the same
    // low count.
    std::latch together(kGuesses);
    std::atomic<int> checked{0};
    std::vector<std::thread> guesses;
    for (int i = 0; i < kGuesses; ++i) {
        guesses.emplace_back([&] {
            together.arrive_and_wait();
            if (limiter->admit("1001", "10.0.0.1", now)) ++checked;
        });
    }
    for (auto& guess : guesses) guess.join();
    EXPECT_EQ(checked.load(), kPolicy.freePairFailures + 1);
    EXPECT_EQ(database.number("SELECT failures FROM signin_failures WHERE scope = 0"),
              kPolicy.freePairFailures + 1)
        << "every checked guess counted, no refused one";
}

TEST_F(SignInLimiterTest, ARightPasswordTakesItsCountBackAndASignInClearsItsPair) {
    // Scope 0 is the pair, 1 the address and 2 the id. With one id and one address in play, each
    // scope has at most one row.
    const auto count = [&](int scope) {
        return database.number("SELECT failures FROM signin_failures WHERE scope = " +
                               std::to_string(scope));
    };
    fail("1001", "10.0.0.1", 2);
    ASSERT_TRUE(limiter->admit("1001", "10.0.0.1", now));
    EXPECT_EQ(count(0), 3) << "counted before the password is checked";
    limiter->passwordMatched("1001", "10.0.0.1");
    EXPECT_EQ(count(0), 2);
    // admit() lifts all three counts to 3, then signedIn() removes the pair's row and brings the
    // other two back to 2.
    signIn("1001", "10.0.0.1");
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM signin_failures WHERE scope = 0"), 0);
    EXPECT_EQ(count(1), 2) << "the address keeps its failures";
    EXPECT_EQ(count(2), 2) << "so does the id";
}

TEST_F(SignInLimiterTest, GuessingManyIdsFromOneAddressSlowsThatAddressOnly) {
    // Each id and pair fails only once, but the address reaches 7, one past its six free failures.
    // It then waits even for an id it has never tried.
    for (int i = 0; i < 7; ++i) fail("guess-" + std::to_string(i), "10.0.0.66");
    EXPECT_TRUE(blocked("1001", "10.0.0.66"));
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, CountsSurviveARestart) {
    fail("1001", "10.0.0.1", 4);
    // The limiter was built on the old storage's sessions, so it must go before the assignment
    // destroys that storage. `now` does not move, so the one-second wait is still running
    // afterwards.
    limiter.reset();
    storage = database.open(clock);
    limiter = std::make_unique<SignInLimiter>(storage->sessions(), kPolicy);
    EXPECT_TRUE(blocked("1001", "10.0.0.1"));
}

TEST_F(SignInLimiterTest, CountsAreForgottenAnHourAfterTheirLastFailureAndThenSwept) {
    const auto most = [&] { return database.number("SELECT MAX(failures) FROM signin_failures"); };
    fail("1001", "10.0.0.1", 10);
    // Exactly 3600 seconds after the last failure the count still stands, so one more makes 11. A
    // second later than that it is forgotten.
    now += seconds(3600);
    fail("1001", "10.0.0.1");
    EXPECT_EQ(most(), 11) << "not yet forgotten";
    EXPECT_TRUE(blocked("1001", "10.0.0.1"));
    now += seconds(3601);
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
    // The wait would have ended after 60 seconds anyway, so it is the count of 3, not 14, that
    // shows the old failures are gone.
    fail("1001", "10.0.0.1", 3);
    EXPECT_EQ(most(), 3) << "the count started again";
    EXPECT_FALSE(blocked("1001", "10.0.0.1"));
    now += seconds(3601);
    // Counting one new failure also removes the expired rows of the other id and address, leaving
    // one row per scope.
    fail("other", "10.0.0.2");
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM signin_failures"), 3)
        << "only the new failure's three counts are left";
}

}  // namespace
}  // namespace dd::backoffice
