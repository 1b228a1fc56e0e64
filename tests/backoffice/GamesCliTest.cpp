/*
 * Runs the command line's game, test-result, retailer-ticket and serve commands in-process and
 * checks their exit codes, output and database rows. Each run builds a new Cli over string
 * streams, so one command can affect a later one only through the database file. SetUp adds agent
 * A1, which the ticket test needs for its retailer. Tests read back what a command did either
 * through another command's JSON or by querying the file directly. Exit codes separate bad
 * arguments, kUsage, from well-formed requests that cannot be met, kRefused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "SqlProbe.h"
#include "TestDatabase.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/app/Cli.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/core/SystemClock.h"
#include "backoffice/draws/LotteryEdition.h"
#include "backoffice/storage/OpenStorage.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

struct GamesCliRun {
    int code;
    std::string out;
    std::string err;
};

// The database path is taken from a TestDatabase inside a temporary folder, so dir must be
// declared first and outlive both. SetUp already calls run, with the default options.
class GamesCliTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(run({"agent", "add", "--db", db, "--id", "A1"}).code, 0); }

    // Runs one command with empty input and returns its exit code with everything it wrote. The
    // second option is a callback that receives the BackOffice; it is left empty except where
    // serve really starts.
    GamesCliRun run(std::vector<std::string> args,
                    Cli::Options options = {PasswordHasher::minimum(), {}}) {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        Cli cli(in, out, err, std::move(options));
        const int code = cli.run(args);
        return {code, out.str(), err.str()};
    }

    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    std::string db = database.db();
    SystemClock clock;
};

TEST_F(GamesCliTest, GamesJsonListsCellsInBoardOrderAndThePayoutTable) {
    const auto listed = run({"games", "--db", db, "--json"});
    ASSERT_EQ(listed.code, Cli::kOk) << listed.err;
    // The raw text is compared because order is part of the check, and parsing into nlohmann::json
    // would sort the keys. Cell games list one multiplier per cell, while vorla and hockey list
    // one per bet kind.
    EXPECT_EQ(
        listed.out,
        R"({"card16":{"cells":["JS","JH","JD","JC","QS","QH","QD","QC","KS","KH","KD","KC",)"
        R"("AS","AH","AD","AC"],"payouts":{"JS":14,"JH":14,"JD":14,"JC":14,"QS":14,"QH":14,)"
        R"("QD":14,"QC":14,"KS":14,"KH":14,"KD":14,"KC":14,"AS":14,"AH":14,"AD":14,"AC":14}},)"
        R"("horse":{"cells":["H1","H2","H3","H4","H5","H6","H7","H8","H9","H10"],)"
        R"("payouts":{"H1":9,"H2":9,"H3":9,"H4":9,"H5":9,"H6":9,"H7":9,"H8":9,"H9":9,"H10":9}},)"
        R"("football":{"cells":["F0","F1","F2","F3","F4","F5","F6","F7","F8","F9","F10","F11"],)"
        R"("payouts":{"F0":11,"F1":11,"F2":11,"F3":11,"F4":11,"F5":11,"F6":11,"F7":11,"F8":11,)"
        R"("F9":11,"F10":11,"F11":11}},)"
        R"("vorla":{"cells":["A","B","C","D","E","F","G","H","I","J","K","L","M","N","O","P",)"
        R"("Q","R","S","T"],"payouts":{"straight":90}},)"
        R"("hockey":{"cells":["0","1","2","3","4","5","6","7","8","9"],)"
        R"("payouts":{"straight":900,"box":150,"frontpair":90,"backpair":90,"splitpair":90}}})"
        "\n");

    ASSERT_EQ(run({"games", "payout", "--db", db, "--game", "card16", "--cell", "QC",
                   "--multiplier", "9"})
                  .code,
              Cli::kOk);
    // Read back by a separate run, so the new multiplier must have reached the database. QD is
    // checked as well, to show that its neighbour's change left it at 14.
    const auto changed = nlohmann::json::parse(run({"games", "--db", db, "--json"}).out);
    EXPECT_EQ(changed["card16"]["payouts"]["QC"], 9);
    EXPECT_EQ(changed["card16"]["payouts"]["QD"], 14);

    // A lottery's table is per bet kind.
    ASSERT_EQ(run({"games", "payout", "--db", db, "--game", "hockey", "--cell", "box",
                   "--multiplier", "120"})
                  .code,
              Cli::kOk);
    const auto lottery = nlohmann::json::parse(run({"games", "--db", db, "--json"}).out);
    EXPECT_EQ(lottery["hockey"]["payouts"]["box"], 120);
    EXPECT_EQ(lottery["hockey"]["payouts"]["straight"], 900);
}

// Every command here must fail, and the two counts at the end show that none of them left a row
// behind. Usage errors cover unknown games, cells and bet kinds, values out of range and options
// that clash; a database file that does not exist is refused instead.
TEST_F(GamesCliTest, BadGameCommandsAreRefusedWithoutWriting) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Only a path: no file is created under this name, so commands given it find no database.
    const std::string missing = dir.file("missing.db");
    // Results count from 0, so the first one too high equals the number of cells: 16 for card16,
    // 10 for horse although its last cell is named H10, and 12 for football. Hockey takes a single
    // number up to 999, and vorla a list of twenty numbers up to 99, so both the lone 7 and the
    // list ending in 100 fail. Cell names are matched by case, which is why qc is refused. Opening
    // hours need two-digit hours, and 08:00-08:04 is refused although it is well formed and in
    // order.
    const Case cases[] = {
        {{"games", "--db", db}, Cli::kUsage},
        {{"games", "--db", missing, "--json"}, Cli::kRefused},
        {{"games", "payout", "--db", db, "--game", "chess", "--cell", "QC", "--multiplier", "9"},
         Cli::kUsage},
        {{"games", "payout", "--db", db, "--game", "card16", "--cell", "qc", "--multiplier", "9"},
         Cli::kUsage},
        {{"games", "payout", "--db", db, "--game", "card16", "--cell", "QC", "--multiplier", "-1"},
         Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "card16", "--result", "16"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "card16", "--result", "-1"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "card16", "--result", "7.0"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "chess", "--result", "1"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "horse", "--result", "10"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "football", "--result", "12"}, Cli::kUsage},
        {{"games", "payout", "--db", db, "--game", "vorla", "--cell", "box", "--multiplier", "9"},
         Cli::kUsage},
        {{"games", "payout", "--db", db, "--game", "hockey", "--cell", "A", "--multiplier", "9"},
         Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "hockey", "--result", "1000"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "hockey", "--result", "1,2"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "vorla", "--result", "7"}, Cli::kUsage},
        {{"test", "next-result", "--db", db, "--game", "vorla", "--result",
          "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,100"},
         Cli::kUsage},
        {{"test", "next-result", "--db", missing, "--game", "card16", "--result", "1"},
         Cli::kRefused},
        {{"serve", "--port", "0", "--db", db, "--draw-seconds", "0"}, Cli::kUsage},
        {{"serve", "--port", "0", "--db", db, "--hours", "22:00-08:00"}, Cli::kUsage},
        {{"serve", "--port", "0", "--db", db, "--hours", "8:00-22:00"}, Cli::kUsage},
        {{"serve", "--port", "0", "--db", db, "--hours", "08:00-08:04"}, Cli::kUsage},
        {{"serve", "--port", "0", "--db", db, "--hours", "08:00-22:00", "--always-open"},
         Cli::kUsage},
    };
    for (const auto& c : cases) {
        // The first word and the last argument are enough to tell most failing cases apart.
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        EXPECT_EQ(run(c.args).code, c.code);
    }
    EXPECT_EQ(test::sqlNumber(db, "SELECT COUNT(*) FROM test_results"), 0);
    EXPECT_EQ(test::sqlNumber(db, "SELECT COUNT(*) FROM game_payouts"), 0);
}

// A game holds at most one waiting result: storing 15 after 3 leaves one row, with 15 in it. Games
// do not replace each other's, so adding vorla and hockey brings the count to three.
TEST_F(GamesCliTest, NextResultIsStoredForTheNextCloseAndReplacesAnEarlierOne) {
    EXPECT_EQ(run({"test", "next-result", "--db", db, "--game", "card16", "--result", "3"}).code,
              Cli::kOk);
    const auto second =
        run({"test", "next-result", "--db", db, "--game", "card16", "--result", "15"});
    EXPECT_EQ(second.code, Cli::kOk);
    // The command succeeds whether or not a server will honour the result, so its output has to
    // name the serve flag that allows it.
    EXPECT_NE(second.out.find("--allow-test-results"), std::string::npos) << second.out;
    EXPECT_EQ(test::sqlNumber(db, "SELECT COUNT(*) FROM test_results"), 1);
    EXPECT_EQ(test::sqlNumber(db, "SELECT cell FROM test_results WHERE game = 'card16'"), 15);

    // Twenty numbers, the last being 99, the highest accepted; 100 in that place is refused in the
    // test above.
    const std::string vorla = "7,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,99";
    EXPECT_EQ(run({"test", "next-result", "--db", db, "--game", "vorla", "--result", vorla}).code,
              Cli::kOk);
    EXPECT_EQ(run({"test", "next-result", "--db", db, "--game", "hockey", "--result", "307"}).code,
              Cli::kOk);
    EXPECT_EQ(test::sqlNumber(db, "SELECT COUNT(*) FROM test_results"), 3);
    EXPECT_EQ(test::sqlNumber(db, "SELECT cell FROM test_results WHERE game = 'hockey'"), 307);
}

// Tickets are saved straight through the storage and then read through the command, so the cell
// indexes stored must come back as the names and bet kinds that were sent. The inner block closes
// the storage before the first command opens the same file.
TEST_F(GamesCliTest, RetailerTicketsListsEveryTicketAsItWasSent) {
    {
        // Real time, because the fixture's clock is the system's. The draws close an hour from
        // now, which keeps them undrawn while the test runs.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const auto opened = openStorage(db, clock);
        Storage& storage = *opened;
        ASSERT_EQ(storage.addRetailer({"1001", "A1", "hash", 1000}), Storage::AddOutcome::Added);
        DrawStorage& draws = storage.draws();
        const auto save = [&](const char* game, const char* number,
                              std::vector<std::pair<int, std::int64_t>> bets) {
            const auto draw = draws.openDraw(game, now + 3600);
            // The number is put on record as issued to this retailer before the ticket carrying it
            // is saved.
            ASSERT_TRUE(database.recordTicketNumber(game, "1001", number));
            DrawStorage::NewTicket ticket{game,    number,      "1001", "dev",
                                          draw.id, draw.closes, bets,   0};
            for (const auto& [cell, amount] : bets) ticket.stake += amount;
            ASSERT_EQ(draws.saveTicket(ticket, 10).outcome, DrawStorage::SaveOutcome::Saved);
        };
        save("card16", "100000000001", {{0, 10}, {15, 5}});
        // A lottery cell packs the bet kind and the number together: 307 alone is a straight bet
        // on 307, and one kKindSpan more is a box bet on the same number.
        const int box = LotteryEdition::kKindSpan + 307;
        save("hockey", "100000000002", {{307, 40}, {box, 20}});
    }
    const auto all = run({"retailer", "tickets", "--db", db, "--id", "1001", "--json"});
    ASSERT_EQ(all.code, Cli::kOk) << all.err;
    // ordered_json keeps the keys as they were written, so the dumps below also check their order.
    const auto tickets = nlohmann::ordered_json::parse(all.out);
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(tickets[0]["number"], "100000000001");
    EXPECT_EQ(tickets[0]["stake"], 15);
    // Cells 0 and 15 are the first and last of the board, JS and AC.
    EXPECT_EQ(tickets[0]["bets"].dump(), R"([{"cell":"JS","amount":10},{"cell":"AC","amount":5}])");
    EXPECT_EQ(tickets[1]["game"], "hockey");
    EXPECT_EQ(tickets[1]["bets"].dump(), R"([{"kind":"STRAIGHT","number":"307","points":40},)"
                                         R"({"kind":"BOX","number":"307","points":20}])");
    EXPECT_EQ(tickets[1]["drawn"], false);
    // The closing time depends on when the test runs, so only its length is checked: a text like
    // 2026-12-23 14:05:00 has 19 characters.
    EXPECT_EQ(tickets[1]["drawCloses"].get<std::string>().size(), 19u);

    const auto hockey =
        run({"retailer", "tickets", "--db", db, "--id", "1001", "--game", "hockey", "--json"});
    EXPECT_EQ(nlohmann::json::parse(hockey.out).size(), 1u);
    // Leaving out --json and naming an unknown game are both usage errors. The unknown retailer
    // after the loop is a valid request that finds nobody, hence kRefused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"retailer", "tickets", "--db", db, "--id", "1001"},
          {"retailer", "tickets", "--db", db, "--id", "1001", "--game", "chess", "--json"}}) {
        EXPECT_EQ(run(args).code, Cli::kUsage) << args.back();
    }
    EXPECT_EQ(run({"retailer", "tickets", "--db", db, "--id", "9", "--json"}).code, Cli::kRefused);
}

TEST_F(GamesCliTest, ServeSaysWhenTestResultsAreAllowed) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Port 0 lets the system pick a free port, so the test cannot collide with a server
        // already running.
        std::vector<std::string> args = {"serve", "--port",         "0",  "--db",
                                         db,      "--draw-seconds", "60", "--always-open"};
        if (allowed) args.push_back("--allow-test-results");
        // The callback returns at once, so serve starts, prints its lines and ends with kOk
        // instead of going on serving.
        const auto served = run(args, {PasswordHasher::minimum(), [](BackOffice&) {}});
        EXPECT_EQ(served.code, Cli::kOk) << served.err;
        // Checked both ways: the notice must appear with the flag and be absent without it.
        EXPECT_EQ(served.out.find("test results allowed") != std::string::npos, allowed)
            << served.out;
    }
}

}  // namespace
}  // namespace dd::backoffice
