/*
 * Runs the verify command on a database filled through the storage and draw engine, first
 * untouched, then with one thing altered by SQL. History's constructor plays the day and leaves
 * the balances, stakes and wins that the expected messages quote, so changing its bets means
 * changing those messages too. Its verify method runs Cli within the test process and hands back
 * the exit status and the printed text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "TestInstants.h"
#include "backoffice/app/Cli.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/GameCatalog.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;

using test::kStart;

// A day's records made by the serving code: sales, a deletion, a drawn draw, a taken win.
struct History {
    // The steps depend on their order: tickets are sold and deleted while the draw is open, the
    // result is fixed before catchUp draws, and a win can be taken only after that. Retailer 2002
    // ends at 500 - 10 = 490, since the 40 of its deleted ticket come back and its own win is not
    // taken.
    History() {
        storage->addAgent("AG");
        storage->addRetailer({"1001", "AG", "hash", 10000});
        storage->addRetailer({"2002", "AG", "hash", 500});
        DrawEngine engine(
            storage->draws(), clock,
            {{&GameCatalog::card16(),
              DrawSchedule(seconds(300), {8 * 60, 22 * 60, true}, TimeZone::fixed(seconds(0)))}},
            DrawEngine::Options{seconds(10), true}, log);
        const auto open = engine.openDraw("card16");
        bet(open, "1001", "100000000001", {{3, 50}, {7, 20}});
        bet(open, "2002", "100000000002", {{3, 10}});
        bet(open, "2002", "100000000003", {{9, 40}});
        // This removes the newest ticket of 2002, so its newest ticket and its newest live ticket
        // differ: 100000000003 and 100000000002.
        storage->draws().deleteLastTicket("card16", "2002", "100000000003", 10);
        storage->draws().setTestResult("card16", 3);
        // From 14:02:30 to the close at 14:05:00 this is 150 seconds, which puts the clock exactly
        // on the closing time.
        clock.advance(seconds(open.closes - kStart));
        engine.catchUp();
        storage->draws().takeWin("card16", "1001");
    }

    void bet(const DrawStorage::Draw& open, const std::string& retailer, const std::string& number,
             std::vector<std::pair<int, std::int64_t>> bets) {
        // A failed ASSERT returns from this method only; the constructor still goes on with its
        // next step.
        ASSERT_TRUE(database.recordTicketNumber("card16", retailer, number));
        DrawStorage::NewTicket ticket{"card16", number,      retailer, "dev",
                                      open.id,  open.closes, bets,     0};
        // The stake is the sum of the bets, 50 + 20 = 70 for the first ticket, which is the figure
        // the stake case below expects.
        for (const auto& [cell, amount] : bets) ticket.stake += amount;
        ASSERT_EQ(storage->draws().saveTicket(ticket, 10).outcome, DrawStorage::SaveOutcome::Saved);
    }

    int verify(std::string& output) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> args = {"verify", "--db", database.db()};
        const int status = Cli(in, out, err).run(args);
        // Both streams are joined, so the exact comparison in the first test also fails on
        // anything printed as an error.
        output = out.str() + err.str();
        return status;
    }

    // Members are built in this order and destroyed in reverse: the database needs the folder, the
    // storage needs the database and the clock, and the log needs its stream.
    dd::test::TempFolder dir;
    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> storage = database.open(clock);
    std::ostringstream logText;
    AccessLog log{logText};
};

TEST(VerifyCliTest, RecordsTheServerWroteAllAgree) {
    History history;
    std::string output;
    EXPECT_EQ(history.verify(output), Cli::kOk) << output;
    // The deleted ticket still counts among the three.
    EXPECT_EQ(output, "verified 2 retailers, 3 tickets, 1 drawn draws: all agree\n");
}

TEST(VerifyCliTest, EveryKindOfDisagreementIsListedAndFailsTheRun) {
    struct Case {
        const char* tampering;
        std::vector<std::string> sql;
        const char* listed;
    };
    // The messages show what the three places in last_tickets hold: the newest ticket, the newest
    // live one, and the live one before the newest. The wins follow from cell 3 being drawn: 10
    // points on it win 140, and the 50 points of ticket 100000000001 win 700, the amount entered a
    // second time below. The missing refund comes from marking a ticket deleted without adding its
    // ledger entry.
    const Case cases[] = {
        {"stored balance",
         {"UPDATE balances SET points = points + 5 WHERE retailer = '2002'"},
         "retailer '2002': stored balance 495, ledger sum 490"},
        {"stake",
         {"UPDATE tickets SET stake = 71 WHERE number = '100000000001'"},
         "ticket 100000000001 of '1001': stake 71, its bets sum to 70"},
        {"bets that cannot be read",
         {"UPDATE tickets SET bets = '3:x,' WHERE number = '100000000001'"},
         "ticket 100000000001 of '1001': its bets '3:x,' cannot be read"},
        {"newest live ticket",
         {"UPDATE balances SET last_tickets = '{\"card16\":[\"100000000003\","
          "\"100000000003\",null]}' WHERE retailer = '2002'"},
         "retailer '2002', game card16: the newest live ticket is kept as 100000000003, the "
         "tickets say 100000000002"},
        {"no last tickets",
         {"UPDATE balances SET last_tickets = '{}' WHERE retailer = '1001'"},
         "retailer '1001', game card16: the newest ticket is kept as none, the tickets say "
         "100000000001"},
        {"live ticket before the newest",
         {"UPDATE balances SET last_tickets = '{\"card16\":[\"100000000001\","
          "\"100000000001\",\"100000000002\"]}' WHERE retailer = '1001'"},
         "retailer '1001', game card16: the live ticket before the newest is kept as "
         "100000000002, the tickets say none"},
        {"last tickets of a game not sold",
         {"UPDATE balances SET last_tickets = '{\"card16\":[\"100000000001\","
          "\"100000000001\",null],\"lottery\":[\"L1\",\"L1\",null]}' WHERE retailer = "
          "'1001'"},
         "retailer '1001', game lottery: last tickets are kept, but it holds no ticket of the "
         "game"},
        {"last tickets that cannot be read",
         {"UPDATE balances SET last_tickets = 'x' WHERE retailer = '1001'"},
         "retailer '1001': its last tickets 'x' cannot be read"},
        {"settled win",
         {"UPDATE tickets SET win = 15 WHERE number = '100000000002'"},
         "ticket 100000000002 of draw 1: settled at 15, its bets win 140"},
        {"entry twice",
         {"INSERT INTO ledger (retailer, amount, reason, created) "
          "VALUES ('1001', 700, 'win ticket 100000000001', 0)"},
         "'win ticket 100000000001' entered 2 times"},
        {"missing refund",
         {"UPDATE tickets SET deleted = 1 WHERE number = '100000000002'"},
         "no 'refund ticket 100000000002' ledger entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tampering);
        // A fresh history for each case keeps one alteration from showing up in the next.
        History history;
        for (const auto& sql : c.sql) ASSERT_TRUE(history.database.execute(sql)) << sql;
        std::string output;
        EXPECT_EQ(history.verify(output), Cli::kRefused);
        // The expected line may stand anywhere in the output, so further disagreements caused by
        // the same change are allowed, but the output has to begin with one.
        EXPECT_NE(output.find(c.listed), std::string::npos) << output;
        EXPECT_TRUE(output.starts_with("disagreement: ")) << output;
    }
}

}  // namespace
}  // namespace dd::backoffice
