/*
 * Takes a draw engine through opening, closing and settling draws, with a test database and a
 * clock moved by hand. The fixture owns the storage and the clock, and each test builds its engine
 * over them, so a second engine finds the draws, tickets and test results the first one left. A
 * test places bets or stores a test result, moves the clock to a close, and lets openDraw or
 * catchUp do the work that has fallen due. Results and wins are then read back from the storage.
 */
#include "backoffice/draws/DrawEngine.h"

#include <gtest/gtest.h>

#include <memory>

#include <set>
#include <sstream>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "TestInstants.h"
#include "backoffice/draws/GameCatalog.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;

using test::kStart;
// kStart is 14:02:30 in the fixture's zone, so the five-minute draw running then closes 150
// seconds later, at 14:05:00.
constexpr std::int64_t kFirstClose = kStart + 150;

class DrawEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storage.addAgent("AG");
        storage.addRetailer({"1001", "AG", "hash", 10000});
    }

    // Hours are minutes after midnight, followed by the always-open flag. The default sets that
    // flag, so draws also run outside 08:00 to 22:00 unless a test passes its own hours.
    std::unique_ptr<DrawEngine> engine(bool allowTestResults,
                                       DrawSchedule::Hours hours = {8 * 60, 22 * 60, true}) {
        std::vector<DrawEngine::Game> games = {
            {&GameCatalog::card16(), DrawSchedule(seconds(300), hours, zone)}};
        return std::make_unique<DrawEngine>(draws, clock, std::move(games),
                                            DrawEngine::Options{seconds(10), allowTestResults},
                                            log);
    }

    // A ticket on the open draw with the given amounts per cell, under a freshly issued number.
    DrawStorage::Saved bet(DrawEngine& engine, std::vector<std::pair<int, std::int64_t>> bets) {
        const auto open = engine.openDraw("card16");
        const std::string number = "1" + std::to_string(100000000000 + ++tickets);
        EXPECT_TRUE(database.recordTicketNumber("card16", "1001", number));
        DrawStorage::NewTicket ticket{"card16", number,      "1001", "dev",
                                      open.id,  open.closes, bets,   0};
        // The stake starts at 0 in the initialiser and is summed here: bets of 10 and 5 give 15.
        for (const auto& [cell, amount] : bets) ticket.stake += amount;
        lastNumber = number;
        return draws.saveTicket(ticket, 10);
    }

    // Moves by the difference from the current time, so an earlier target gives a negative step
    // and turns the clock back.
    void advanceTo(std::int64_t unixSeconds) {
        clock.advance(seconds(unixSeconds) - clock.now().time_since_epoch());
    }

    // Declaration order matters: the database lives in dir, opened needs the database and the
    // clock, and draws refers into opened. Each member is therefore built after what it uses and
    // destroyed before it.
    dd::test::TempFolder dir;
    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    DrawStorage& draws = storage.draws();
    TimeZone zone = TimeZone::fixed(seconds(0));
    std::ostringstream logText;
    AccessLog log{logText};
    int tickets = 0;
    std::string lastNumber;
};

TEST_F(DrawEngineTest, OpensTheDrawClosingAtTheNextBoundaryAndSeedsThePayoutTable) {
    auto running = engine(false);
    const auto open = running->openDraw("card16");
    EXPECT_EQ(open.closes, kFirstClose);
    EXPECT_FALSE(open.result);
    EXPECT_EQ(running->openDraw("card16").id, open.id) << "the same draw until it closes";
    EXPECT_EQ(running->nextDue(), kFirstClose);
    EXPECT_EQ(draws.payouts("card16"), std::vector<std::int64_t>(16, 14));
}

TEST_F(DrawEngineTest, ClosingStoresTheResultAndSettlesTicketsBeforeTheNextDrawIsVisible) {
    auto running = engine(true);
    ASSERT_EQ(bet(*running, {{7, 10}, {3, 5}}).outcome, DrawStorage::SaveOutcome::Saved);
    // The next bet overwrites lastNumber, so the number is copied first.
    const std::string winner = lastNumber;
    ASSERT_EQ(bet(*running, {{2, 50}}).outcome, DrawStorage::SaveOutcome::Saved);
    const std::string loser = lastNumber;
    const auto first = running->openDraw("card16");
    draws.setTestResult("card16", 7);

    advanceTo(kFirstClose);
    // Whoever asks first after the close sees the result: no timer has run here.
    const auto next = running->openDraw("card16");
    EXPECT_EQ(next.closes, kFirstClose + 300);
    const auto recent = draws.recentResults("card16", 1);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].id, first.id);
    EXPECT_EQ(recent[0].result, 7);
    // The 10 on the drawn cell 7 pays 14 times, 140; the 5 on cell 3 adds nothing.
    EXPECT_EQ(draws.findTicket("card16", winner)->win, 140);
    EXPECT_EQ(draws.findTicket("card16", loser)->win, 0);
    EXPECT_TRUE(draws.dueDraws("card16", kFirstClose).empty());
}

TEST_F(DrawEngineTest, ChangedPayoutTablesApplyFromTheNextClose) {
    auto running = engine(true);
    ASSERT_TRUE(draws.setPayout("card16", 4, 3));
    // Cells run from 0 to 15, so 16 is the first one refused.
    EXPECT_FALSE(draws.setPayout("card16", 16, 3));
    bet(*running, {{4, 20}});
    draws.setTestResult("card16", 4);
    advanceTo(kFirstClose);
    running->catchUp();
    // 20 on cell 4 pays 60 at the new multiplier of 3, where the seeded 14 would give 280.
    EXPECT_EQ(draws.findTicket("card16", lastNumber)->win, 60);
}

TEST_F(DrawEngineTest, RandomResultsCoverEveryCellAndNothingElse) {
    auto running = engine(false);
    std::set<int> seen;
    // 400 draws leave a cell unseen with a chance of about 1e-10.
    for (int i = 0; i < 400; ++i) {
        // This call leaves a draw open for nextDue to report; the one after the clock moves closes
        // it. Each pass must add exactly one result, which the count of 400 after the loop
        // confirms.
        running->catchUp();
        advanceTo(running->nextDue());
        running->catchUp();
        const auto drawn = draws.recentResults("card16", 1);
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_TRUE(drawn[0].result);
        ASSERT_GE(*drawn[0].result, 0);
        ASSERT_LT(*drawn[0].result, 16);
        seen.insert(*drawn[0].result);
    }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(draws.recentResults("card16", 1000).size(), 400u);
}

TEST_F(DrawEngineTest, TestResultsAreHonouredOnlyWhenAllowedAndUsedOnce) {
    {
        auto strict = engine(false);
        strict->catchUp();
        int matches = 0;
        // Without the flag the stored result is discarded, so repeating it never steers draws.
        for (int i = 0; i < 5; ++i) {
            draws.setTestResult("card16", 11);
            advanceTo(strict->nextDue());
            strict->catchUp();
            matches += draws.recentResults("card16", 1).at(0).result == 11 ? 1 : 0;
        }
        // All five random draws landing on 11 has a chance of 1 in 16^5, about one in a million.
        EXPECT_LT(matches, 5);
        EXPECT_EQ(database.number("SELECT COUNT(*) FROM test_results"), 0);
        EXPECT_NE(logText.str().find("ignored and discarded"), std::string::npos) << logText.str();
    }
    auto allowed = engine(true);
    allowed->catchUp();
    draws.setTestResult("card16", 11);
    advanceTo(allowed->nextDue());
    allowed->catchUp();
    EXPECT_EQ(draws.recentResults("card16", 1).at(0).result, 11);
    EXPECT_NE(logText.str().find("test result 11 used for card16"), std::string::npos);
}

TEST_F(DrawEngineTest, OutsideOpeningHoursTheNextDrawIsTheMorningsFirst) {
    // The clock is turned back before the engine exists, so no draw has been opened for the
    // afternoon.
    advanceTo(kStart - 14 * 3600);  // 00:02:30
    auto running = engine(false, {8 * 60, 22 * 60, false});
    EXPECT_EQ(zone.dateTime(running->openDraw("card16").closes), "2026-12-23 08:05:00");
}

TEST_F(DrawEngineTest, DrawsLeftOpenByAStoppedServerAreClosedOnStart) {
    {
        auto before = engine(true);
        bet(*before, {{0, 10}});
    }
    advanceTo(kFirstClose + 3600);
    // Stored before the new engine first catches up, so the overdue draw takes it and the 10 on
    // cell 0 wins 140.
    draws.setTestResult("card16", 0);
    auto after = engine(true);
    after->catchUp();
    EXPECT_EQ(draws.findTicket("card16", lastNumber)->win, 140);
    // The clock stands exactly on a boundary, 15:05:00, and that instant belongs to the next draw,
    // closing at 15:10:00.
    EXPECT_EQ(after->openDraw("card16").closes, kFirstClose + 3600 + 300);
}

}  // namespace
}  // namespace dd::backoffice
