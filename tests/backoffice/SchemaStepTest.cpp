#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "backoffice/storage/PgSchema.h"
#include "backoffice/storage/SqliteSchema.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;
using Save = DrawStorage::SaveOutcome;
using Bets = std::vector<std::pair<int, std::int64_t>>;

constexpr std::int64_t kSchemaStart = 1'800'000'000;
constexpr std::int64_t kBetClose = 10;

// A database as the build before the bets moved into the tickets' rows left it: every ticket's
// bets also in ticket_bets, every number in ticket_numbers, one of them issued ahead and not
// sold yet. Opening the storage must carry all of it on. Runs on either storage.
class SchemaStepTest : public ::testing::Test {
  protected:
    static constexpr const char* kIssuedAhead = "N-ahead";
    static constexpr const char* kOddNumber = "Q\"\\1";

    void SetUp() override {
        database.migrateThrough(betsStep() - 1);
        for (const std::string& sql : {
                 std::string("INSERT INTO agents (id, created) VALUES ('A1', 0)"),
                 std::string("INSERT INTO retailers (id, agent, password_hash, created) VALUES "
                             "('1001', 'A1', 'h', 0), ('2002', 'A1', 'h', 0)"),
                 std::string("INSERT INTO ledger (retailer, amount, reason, created) VALUES "
                             "('1001', 1000, 'purchase', 0), ('2002', 1000, 'purchase', 0)"),
                 "INSERT INTO draws (game, closes) VALUES ('card16', " + closes(1) +
                     "), ('card16', " + closes(2) + ")",
             }) {
            ASSERT_TRUE(database.execute(sql)) << sql;
        }
        // A ticket sold and taken back leaves a gap in the order of the rows: rows keep their
        // place (and the order of a retailer's tickets) through the step.
        oldSale("T0", 1, "0:1,", {{0, 1}});
        ASSERT_TRUE(database.execute("DELETE FROM ticket_bets WHERE ticket = 'T0'"));
        ASSERT_TRUE(database.execute("DELETE FROM tickets WHERE number = 'T0'"));
        oldSale("T1", 1, "3:5,7:2,", {{3, 5}, {7, 2}});
        oldSale("T2", 2, "1:3,2:4,", {{1, 3}, {2, 4}});
        // Numbers recorded by older builds are any text.
        oldSale(kOddNumber, 1, "3:2,", {{3, 2}});
        ASSERT_TRUE(database.recordTicketNumber("card16", "1001", kIssuedAhead));
        rowidOfT2 = database.number("SELECT rowid FROM tickets WHERE number = 'T2'");
        ASSERT_GT(rowidOfT2, 0);
    }

    // The step that moved the bets into the tickets' rows, on this database.
    std::int64_t betsStep() const { return database.postgres() ? 8 : 10; }

    static std::string closes(int draw) { return std::to_string(kSchemaStart + 3600 * draw); }

    std::int64_t drawId(int draw) const {
        return database.number("SELECT id FROM draws WHERE closes = " + closes(draw));
    }

    // A sale as that build wrote it: the number's row, the ticket, its bets' rows, its stake.
    void oldSale(const std::string& number, int draw, const std::string& text, const Bets& bets) {
        std::int64_t stake = 0;
        for (const auto& bet : bets) stake += bet.second;
        std::vector<std::string> writes = {
            "INSERT INTO ticket_numbers (number, game, retailer, issued) VALUES ('" + number +
                "', 'card16', '1001', 0)",
            "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, "
            "closes) VALUES ('" +
                number + "', 'card16', " + std::to_string(drawId(draw)) + ", '1001', " +
                std::to_string(stake) + ", '" + text + "', 'dev', 0, " + closes(draw) + ")",
            "INSERT INTO ledger (retailer, amount, reason, created) VALUES ('1001', -" +
                std::to_string(stake) + ", 'stake ticket " + number + "', 0)",
        };
        for (const auto& [cell, amount] : bets) {
            writes.push_back("INSERT INTO ticket_bets (ticket, cell, amount) VALUES ('" + number +
                             "', " + std::to_string(cell) + ", " + std::to_string(amount) + ")");
        }
        for (const auto& sql : writes) ASSERT_TRUE(database.execute(sql)) << sql;
    }

    DrawStorage::Saved sell(Storage& storage, const std::string& number,
                            const std::string& retailer) {
        return storage.draws().saveTicket(
            {"card16", number, retailer, "dev", drawId(1), kSchemaStart + 3600, {{3, 1}}, 1},
            kBetClose);
    }

    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    test::ManualClock clock{Clock::TimePoint(seconds(kSchemaStart))};
    std::int64_t rowidOfT2 = 0;
};

TEST_F(SchemaStepTest, TicketsSoldBeforeTheStepKeepTheirBetsOrderAndSettlement) {
    const auto storage = database.open(clock);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ticket_bets"), -1) << "ticket_bets is gone";
    EXPECT_EQ(database.number("SELECT rowid FROM tickets WHERE number = 'T2'"), rowidOfT2);
    DrawStorage& draws = storage->draws();
    const auto t1 = draws.findTicket("card16", "T1");
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->bets, (Bets{{3, 5}, {7, 2}}));
    EXPECT_EQ(t1->stake, 7);
    // The issued-ahead number still sells, for its retailer and game only; a new number is
    // kept by its ticket alone.
    EXPECT_EQ(sell(*storage, kIssuedAhead, "2002").outcome, Save::NumberNotIssued);
    EXPECT_EQ(sell(*storage, kIssuedAhead, "1001").outcome, Save::Saved);
    EXPECT_EQ(sell(*storage, kIssuedAhead, "1001").outcome, Save::Repeated);
    const std::string fresh = draws.newTicketNumber("card16", "1001").value();
    EXPECT_EQ(sell(*storage, fresh, "1001").outcome, Save::Saved);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ticket_numbers"), 5);
    std::vector<std::string> order;
    for (const auto& ticket : draws.retailerTickets("1001", "card16")) {
        order.push_back(ticket.number);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"T1", "T2", kOddNumber, kIssuedAhead, fresh}));
    EXPECT_EQ(draws.deleteLastTicket("card16", "1001", "T2", kBetClose).outcome,
              DrawStorage::DeleteOutcome::NotLastTicket);

    // Settled after the step from the tickets' own bets, by the drawn cell and by a rule.
    std::vector<std::int64_t> table(16);
    for (std::size_t cell = 0; cell < table.size(); ++cell) table[cell] = 1 + std::int64_t(cell);
    draws.ensurePayouts("card16", table);
    DrawStorage::Closing byCell;
    byCell.draw = drawId(1);
    byCell.randomResult = 3;
    ASSERT_TRUE(draws.closeDraw(byCell));
    DrawStorage::Closing byRule;
    byRule.draw = drawId(2);
    byRule.randomValues = {1, 2};
    byRule.valueRange = 16;
    byRule.winRule = [](int cell, std::int64_t amount, std::span<const int> drawn,
                        std::span<const std::int64_t> payouts) -> std::int64_t {
        const bool hit = std::find(drawn.begin(), drawn.end(), cell) != drawn.end();
        return hit ? amount * payouts[static_cast<std::size_t>(cell)] + 1000 : 0;
    };
    ASSERT_TRUE(draws.closeDraw(byRule));
    struct Case {
        std::string number;
        std::int64_t win;
    };
    const Case cases[] = {
        {"T1", 5 * 4},       {"T2", (3 * 2 + 1000) + (4 * 3 + 1000)},
        {kOddNumber, 2 * 4}, {kIssuedAhead, 1 * 4},
        {fresh, 1 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto ticket = draws.findTicket("card16", c.number);
        ASSERT_TRUE(ticket);
        EXPECT_EQ(ticket->win, c.win);
    }
}

// A ticket whose bets text was damaged after the step cannot hold up its draw (nor, through
// the draw engine, every game's): it keeps no win and is named, and the others settle.
TEST_F(SchemaStepTest, ATicketWhoseBetsCannotBeReadIsLeftUnsettledWhileItsDrawCloses) {
    const auto storage = database.open(clock);
    ASSERT_TRUE(database.execute("UPDATE tickets SET bets = '3:five,' WHERE number = 'T1'"));
    DrawStorage& draws = storage->draws();
    draws.ensurePayouts("card16", std::vector<std::int64_t>(16, 4));
    DrawStorage::Closing closing;
    closing.draw = drawId(1);
    closing.randomResult = 3;
    const auto closed = draws.closeDraw(closing);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->unreadable, (std::vector<std::string>{"T1"}));
    EXPECT_EQ(closed->ticketsSettled, 1);
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets WHERE number = 'T1' AND win IS NULL"),
              1);
    EXPECT_EQ(draws.findTicket("card16", kOddNumber)->win, 2 * 4);
}

// The bets' table goes only when it holds nothing the tickets do not: a step that finds
// otherwise fails, and the database stays as it was until the bets agree.
TEST_F(SchemaStepTest, BetsTheTicketsDoNotHoldStopTheStep) {
    struct Case {
        const char* change;
        const char* undo;
    };
    const Case cases[] = {
        {"INSERT INTO ticket_bets (ticket, cell, amount) VALUES ('T1', 9, 1)",
         "DELETE FROM ticket_bets WHERE ticket = 'T1' AND cell = 9"},
        {"UPDATE ticket_bets SET amount = 6 WHERE ticket = 'T1' AND cell = 3",
         "UPDATE ticket_bets SET amount = 5 WHERE ticket = 'T1' AND cell = 3"},
        {"DELETE FROM ticket_bets WHERE ticket = 'T2' AND cell = 1",
         "INSERT INTO ticket_bets (ticket, cell, amount) VALUES ('T2', 1, 3)"},
    };
    const std::int64_t version = database.number("SELECT version FROM schema_version");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(database.execute(c.change));
        EXPECT_THROW(database.open(clock), StorageError);
        EXPECT_EQ(database.number("SELECT version FROM schema_version"), version);
        EXPECT_GT(database.number("SELECT COUNT(*) FROM ticket_bets"), 0);
        ASSERT_TRUE(database.execute(c.undo));
    }
    const auto storage = database.open(clock);
    EXPECT_GT(database.number("SELECT version FROM schema_version"), version);
    EXPECT_EQ(storage->draws().findTicket("card16", "T2")->bets, (Bets{{1, 3}, {2, 4}}));
}

// An upgrade, which can take long on a large database, says what it does before it starts and
// how long it took once done; a step that fails says nothing more. Creating the schema, or
// finding it up to date, says nothing.
TEST_F(SchemaStepTest, AnUpgradeTellsTheOperatorBeforeAndAfter) {
    std::vector<std::string> notices;
    const SchemaNotices collect = [&notices](std::string_view notice) {
        notices.emplace_back(notice);
    };
    const std::int64_t latest = (database.postgres() ? pgSchema() : sqliteSchema()).latestVersion();
    const std::string before = "upgrading the database from schema version " +
                               std::to_string(betsStep() - 1) + " to " + std::to_string(latest);

    ASSERT_TRUE(database.execute("DELETE FROM ticket_bets WHERE ticket = 'T1' AND cell = 3"));
    EXPECT_THROW(database.open(clock, collect), StorageError);
    EXPECT_EQ(notices, std::vector<std::string>{before});
    ASSERT_TRUE(
        database.execute("INSERT INTO ticket_bets (ticket, cell, amount) VALUES "
                         "('T1', 3, 5)"));

    notices.clear();
    database.open(clock, collect);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], before);
    EXPECT_TRUE(std::regex_match(
        notices[1], std::regex("database upgraded to schema version " + std::to_string(latest) +
                               " in [0-9]+\\.[0-9]{2} s")))
        << notices[1];

    notices.clear();
    database.open(clock, collect);
    dd::test::TempFolder freshDir;
    test::TestDatabase fresh{freshDir};
    fresh.open(clock, collect);
    EXPECT_EQ(notices, std::vector<std::string>{});
}

}  // namespace
}  // namespace dd::backoffice
