/*
 * Runs the storage against a simple model of a retailer's tickets in the order sold, to check
 * which ticket counts as the last live one and which may be taken back. The first fixture opens a
 * current database and works through DrawStorage calls: draw a number, save the ticket, read the
 * state, delete. The second builds a database one schema version back with raw SQL, so that
 * opening it runs the newest step over existing tickets. Both use a clock that stands still unless
 * moved, which keeps the shared draws open for betting throughout.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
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
using Delete = DrawStorage::DeleteOutcome;

constexpr std::int64_t kLastStart = 1'800'000'000;
// One hour after the clock's start, far outside the ten seconds of kLastBetClose, so no sale or
// taking back here is refused for being late.
constexpr std::int64_t kLastCloses = kLastStart + 3600;
constexpr std::int64_t kLastBetClose = 10;
const char* const kLastGames[] = {"card16", "lottery"};

// A retailer's last ticket of a game (the newest live one, which the terminal shows) and the
// one ticket it may take back (the newest sold, deleted or not). Runs on either storage.
class LastTicketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The draws are opened once and shared by the helpers: sell() and lastTicket() look a game
        // up with draws.at(), which throws for a game that is not in kLastGames.
        storage = database.open(clock);
        storage->addAgent("A1");
        for (const char* game : kLastGames)
            draws[game] = storage->draws().openDraw(game, kLastCloses).id;
    }

    // An ASSERT in a helper ends the helper and not the test, so a test goes on after a failed add
    // and its later checks fail as well.
    void addRetailer(const std::string& id) {
        ASSERT_EQ(storage->addRetailer({id, "A1", "h", 10'000}), Storage::AddOutcome::Added);
    }

    // Sells in two steps, as the storage wants it: a number is drawn first, then the ticket is
    // saved under it. The stake is 1 point, so a retailer starting with 10'000 has 9'999 after one
    // sale. A refused save is reported but the number is still returned.
    std::string sell(const std::string& game, const std::string& retailer) {
        DrawStorage& tickets = storage->draws();
        const std::string number = tickets.newTicketNumber(game, retailer).value();
        const auto saved = tickets.saveTicket(
            {game, number, retailer, "dev", draws.at(game), kLastCloses, {{3, 1}}, 1},
            kLastBetClose);
        EXPECT_EQ(saved.outcome, DrawStorage::SaveOutcome::Saved);
        return number;
    }

    // An empty text means the retailer has no live ticket of the game, which is also what
    // newestLive() gives in the model, so the two can be compared directly.
    std::string lastTicket(const std::string& game, const std::string& retailer) {
        return storage->draws().retailerState(game, retailer, draws.at(game)).lastTicket;
    }

    // Gives back the outcome alone, so a test can tell the refusals apart: unknown ticket, already
    // deleted, or not the last one.
    Delete takeBack(const std::string& game, const std::string& retailer,
                    const std::string& number) {
        return storage->draws().deleteLastTicket(game, retailer, number, kLastBetClose).outcome;
    }

    // The order of these members matters: the database is built from the folder, and the storage,
    // declared later, is destroyed before the clock and database it was opened with.
    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    test::ManualClock clock{Clock::TimePoint(seconds(kLastStart))};
    std::unique_ptr<Storage> storage;
    std::map<std::string, std::int64_t> draws;
};

// Each sequence is checked, after every step, against what the retailer's tickets in the
// order sold say: the last ticket is the newest live one, and no ticket but the newest may be
// taken back. "c+" sells a card16 ticket, "c-" takes back the newest live one (refused when a
// newer one was taken back); "l" is the lottery.
TEST_F(LastTicketTest, EverySequenceOfSalesAndTakingBackFindsWhatTheTicketsOrderSays) {
    struct Case {
        const char* what;
        const char* steps;
    };
    const Case cases[] = {
        {"nothing sold", "c-"},
        {"the only ticket taken back, then again", "c+ c- c-"},
        {"taken back twice in a row", "c+ c+ c- c-"},
        {"sold again after taking back", "c+ c+ c- c+ c- c-"},
        {"three deep", "c+ c+ c+ c- c+ c- c- c+ c+"},
        {"games apart", "c+ l+ c+ l- c- l+ c+ l- l- c-"},
    };
    int retailers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new retailer for each case starts without tickets, so the cases can share one database
        // without one sequence leaking into the next.
        const std::string retailer = "R" + std::to_string(++retailers);
        addRetailer(retailer);
        // Per game, the numbers in the order sold, with whether each was taken back.
        std::map<std::string, std::vector<std::pair<std::string, bool>>> sold;
        // Walks back from the newest sale to the first ticket not taken back. With N1 live and N2
        // taken back it gives N1; with both taken back, or nothing sold, it gives an empty text.
        const auto newestLive = [&](const std::string& game) -> std::string {
            const auto& list = sold[game];
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (!it->second) return it->first;
            }
            return "";
        };
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step) {
            SCOPED_TRACE(step);
            const std::string game = step[0] == 'c' ? "card16" : "lottery";
            // The reference stays valid while newestLive() adds the other game to the map, because
            // inserting into a std::map does not move its existing elements.
            auto& list = sold[game];
            if (step[1] == '+') {
                list.emplace_back(sell(game, retailer), false);
            } else if (list.empty()) {
                // Nothing was sold, so there is no real number to send. The made-up one must be
                // reported as unknown and not as deleted or refused.
                EXPECT_EQ(takeBack(game, retailer, "none"), Delete::UnknownTicket);
            } else {
                const std::string live = newestLive(game);
                if (live.empty()) {
                    // With no live ticket left, the newest sold number is sent again, as in the
                    // last step of "c+ c- c-". The repeat must be recognised and must not count as
                    // a second deletion.
                    EXPECT_EQ(takeBack(game, retailer, list.back().first), Delete::AlreadyDeleted);
                } else if (live == list.back().first) {
                    EXPECT_EQ(takeBack(game, retailer, live), Delete::Deleted);
                    // The model is changed only after an accepted deletion. The refused branches
                    // leave it as it was, and the checks below then prove that the storage did not
                    // change either.
                    list.back().second = true;
                } else {
                    // The newest live ticket is not the newest sold one. In "c+ c+ c- c-" the
                    // second ticket is gone when the last step asks for the first, and a deletion
                    // there would reach back past the newest sale.
                    EXPECT_EQ(takeBack(game, retailer, live), Delete::NotLastTicket);
                }
            }
            // Both games are checked after a step in either, so a sale or deletion in one that
            // disturbs the other's last ticket shows at the step that caused it.
            for (const char* each : kLastGames) {
                EXPECT_EQ(lastTicket(each, retailer), newestLive(each)) << each;
                const auto& tickets = sold[each];
                // Stops before the newest ticket, which really could be taken back and would then
                // no longer match the model. Writing i + 1 < size() also keeps an empty list from
                // wrapping the unsigned subtraction size() - 1.
                for (std::size_t i = 0; i + 1 < tickets.size(); ++i) {
                    // Older tickets already taken back are left out, since the refusal expected
                    // below is the one for live tickets.
                    if (tickets[i].second) continue;
                    EXPECT_EQ(takeBack(each, retailer, tickets[i].first), Delete::NotLastTicket)
                        << tickets[i].first;
                }
            }
        }
    }
}

// The kept text is the record of the retailer's last tickets: one that cannot be read fails
// the call, and is never taken for "no ticket" (which would let an older one be taken back).
TEST_F(LastTicketTest, LastTicketsThatCannotBeReadFailTheCallAndSellNothing) {
    addRetailer("1001");
    const std::string number = sell("card16", "1001");
    // Cuts the kept JSON off in the middle of the card16 list, so that it no longer parses. The
    // ticket row itself stays intact.
    ASSERT_TRUE(
        database.execute("UPDATE balances SET last_tickets = '{\"card16\": [' WHERE "
                         "retailer = '1001'"));
    DrawStorage& tickets = storage->draws();
    // The damage is in the card16 part, yet asking for the lottery must fail too: one text holds
    // the retailer's tickets of both games and is read as a whole.
    EXPECT_THROW(tickets.retailerState("lottery", "1001", draws.at("lottery")), StorageError);
    EXPECT_THROW(takeBack("card16", "1001", number), StorageError);
    // Drawing a number still succeeds with the damaged text. This shows that it is the save that
    // fails, and the save has a valid number to work with.
    const std::string next = tickets.newTicketNumber("card16", "1001").value();
    EXPECT_THROW(tickets.saveTicket(
                     {"card16", next, "1001", "dev", draws.at("card16"), kLastCloses, {{3, 1}}, 1},
                     kLastBetClose),
                 StorageError);
    // The one row is the sale made before the damage; the failed save must leave no ticket behind.
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM tickets"), 1);
    // One stake of 1 point is gone, 10'000 to 9'999. The failed deletion paid nothing back and the
    // failed save took nothing.
    EXPECT_EQ(storage->balance("1001"), 10'000 - 1);
}

// A retailer's tickets by their draws' closing time (the shift's report), from the same fixture.
using RetailerTicketsTest = LastTicketTest;

TEST_F(RetailerTicketsTest, ASpanOfClosingTimesHoldsEveryGamesTicketsOfItInTheOrderSold) {
    addRetailer("1001");
    addRetailer("2002");
    addRetailer("3003");
    DrawStorage& tickets = storage->draws();
    // Unlike sell(), this opens a draw for the closing time it is given, so a retailer can hold
    // tickets of several draws at once.
    const auto sellFor = [&](const std::string& game, const std::string& retailer,
                             std::int64_t closes) {
        const auto draw = tickets.openDraw(game, closes);
        const std::string number = tickets.newTicketNumber(game, retailer).value();
        EXPECT_EQ(tickets
                      .saveTicket({game, number, retailer, "dev", draw.id, closes, {{3, 1}}, 1},
                                  kLastBetClose)
                      .outcome,
                  DrawStorage::SaveOutcome::Saved);
        return number;
    };
    // Ten minutes apart and well after the clock's start, so betting is open for the three of
    // them. The fixture's own draws close at 3600 seconds, beyond the widest span asked for.
    const std::int64_t t1 = kLastStart + 600, t2 = kLastStart + 1200, t3 = kLastStart + 1800;
    const std::string early = sellFor("card16", "1001", t1);
    // Sold second but closing last. This is what tells the order sold apart from the order of
    // closing times in the expected lists.
    const std::string late = sellFor("card16", "1001", t3);
    const std::string first = sellFor("card16", "1001", t2);
    const std::string lottery = sellFor("lottery", "1001", t2);
    const std::string other = sellFor("card16", "2002", t2);
    const std::string takenBack = sellFor("lottery", "1001", t2);
    // It is the newest lottery ticket of this retailer, so it may be taken back. It must stay in
    // the listings, marked as deleted.
    ASSERT_EQ(takeBack("lottery", "1001", takenBack), Delete::Deleted);

    struct Case {
        const char* what;
        std::string retailer;
        std::int64_t from, to;
        std::vector<std::string> numbers;
    };
    // The span includes its start and excludes its end: t2 to t3 leaves out the ticket closing at
    // t3, t3 + 1 takes it in, and t2 to t2 holds nothing. An unknown retailer gives an empty list
    // and no error.
    const Case cases[] = {
        {"one closing time, both games, deleted included",
         "1001",
         t2,
         t3,
         {first, lottery, takenBack}},
        {"from is in, to is not", "1001", t1, t2, {early}},
        {"everything, in the order sold",
         "1001",
         t1,
         t3 + 1,
         {early, late, first, lottery, takenBack}},
        {"an empty span", "1001", t2, t2, {}},
        {"another retailer's own", "2002", t1, t3 + 1, {other}},
        {"a retailer who sold nothing", "3003", t1, t3 + 1, {}},
        {"an unknown retailer", "9999", t1, t3 + 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> numbers;
        for (const auto& ticket : tickets.retailerTicketsClosing(c.retailer, c.from, c.to)) {
            numbers.push_back(ticket.number);
            // Checks the mark in both directions: set on the ticket taken back, and not set on the
            // others.
            EXPECT_EQ(ticket.deleted, ticket.number == takenBack);
        }
        EXPECT_EQ(numbers, c.numbers);
    }
}

// A database as the build before the last tickets moved into the balances rows left it, with
// tickets of two games sold in turns, a newest ticket taken back, and a retailer who sold
// none. Opening the storage must find the same last tickets as the tickets' order did.
class LastTicketStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const SqlSchema& schema = database.postgres() ? pgSchema() : sqliteSchema();
        // Stops one version before the newest, so the step under test is whichever one is last in
        // the schema. The storage is not opened here, because opening would run that step before
        // the old rows are in.
        database.migrateThrough(schema.latestVersion() - 1);
        // The rows go in by plain SQL because the storage's own calls work on the current schema.
        // Agents come before the retailers that name them, and the draws before the tickets that
        // need their ids.
        for (const std::string& sql : {
                 std::string("INSERT INTO agents (id, created) VALUES ('A1', 0)"),
                 std::string("INSERT INTO retailers (id, agent, password_hash, created) VALUES "
                             "('1001', 'A1', 'h', 0), ('2002', 'A1', 'h', 0), "
                             "('3003', 'A1', 'h', 0)"),
                 std::string("INSERT INTO ledger (retailer, amount, reason, created) VALUES "
                             "('1001', 1000, 'purchase', 0), ('2002', 1000, 'purchase', 0)"),
                 "INSERT INTO draws (game, closes) VALUES ('card16', " +
                     std::to_string(kLastCloses) + "), ('lottery', " + std::to_string(kLastCloses) +
                     ")",
             }) {
            ASSERT_TRUE(database.execute(sql)) << sql;
        }
        // The order of these calls is the order sold. For 1001 it gives card16 A1, A2, A3 with A3
        // taken back, and lottery B1, B2 in between; 2002 has a single ticket, taken back; 3003
        // has none.
        oldSale("A1", "card16", "1001", false);
        oldSale("B1", "lottery", "1001", false);
        oldSale("A2", "card16", "1001", false);
        oldSale("B2", "lottery", "1001", false);
        oldSale("C1", "card16", "2002", true);
        oldSale("A3", "card16", "1001", true);
    }

    // Writes the ticket row alone, without touching the points, as these tests look at the order
    // of the tickets. A live ticket has NULL in the deleted column, not 0.
    void oldSale(const std::string& number, const std::string& game, const std::string& retailer,
                 bool deleted) {
        const std::string sql =
            "INSERT INTO tickets (number, game, draw, retailer, stake, bets, device, created, "
            "closes, deleted) VALUES ('" +
            number + "', '" + game + "', " + std::to_string(drawId(game)) + ", '" + retailer +
            "', 1, '3:1,', 'dev', 0, " + std::to_string(kLastCloses) + ", " +
            (deleted ? "1" : "NULL") + ")";
        ASSERT_TRUE(database.execute(sql)) << sql;
    }

    // SetUp() inserts one draw per game, so the game's name is enough to find its id.
    std::int64_t drawId(const std::string& game) const {
        return database.number("SELECT id FROM draws WHERE game = '" + game + "'");
    }

    // Counts the indexes of that name, 0 or 1, from the database's own catalogue. PostgreSQL is
    // asked for the current schema only, so a like-named index in another schema does not count.
    std::int64_t indexes(const std::string& name) const {
        return database.number(
            database.postgres()
                ? "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                  "indexname = '" +
                      name + "'"
                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" + name +
                      "'");
    }

    // Takes the storage as an argument because this fixture holds none: a test opens it itself,
    // after preparing the old rows.
    std::string lastTicket(Storage& storage, const std::string& game, const std::string& retailer) {
        return storage.draws().retailerState(game, retailer, drawId(game)).lastTicket;
    }

    Delete takeBack(Storage& storage, const std::string& game, const std::string& retailer,
                    const std::string& number) {
        return storage.draws().deleteLastTicket(game, retailer, number, kLastBetClose).outcome;
    }

    dd::test::TempFolder dir;
    test::TestDatabase database{dir};
    test::ManualClock clock{Clock::TimePoint(seconds(kLastStart))};
};

TEST_F(LastTicketStepTest, EachGamesLastTicketsAreThoseOfTheTicketsOrderAfterTheStep) {
    const auto storage = database.open(clock);
    // The step also swaps indexes: two of the old ones are gone and one over retailer and closing
    // time has taken their place.
    EXPECT_EQ(indexes("tickets_by_retailer"), 0);
    EXPECT_EQ(indexes("tickets_live_by_closes"), 0);
    EXPECT_EQ(indexes("tickets_by_retailer_closes"), 1);

    EXPECT_EQ(lastTicket(*storage, "card16", "1001"), "A2") << "A3 was taken back";
    EXPECT_EQ(lastTicket(*storage, "lottery", "1001"), "B2");
    EXPECT_EQ(lastTicket(*storage, "card16", "2002"), "");
    EXPECT_EQ(lastTicket(*storage, "card16", "3003"), "");
    // The newest card16 ticket was taken back already: none older may be until a new sale.
    EXPECT_EQ(takeBack(*storage, "card16", "1001", "A3"), Delete::AlreadyDeleted);
    // A2 is the ticket shown as the last one, but A3 was sold after it. The step must therefore
    // keep the newest sold ticket as well as the newest live one.
    EXPECT_EQ(takeBack(*storage, "card16", "1001", "A2"), Delete::NotLastTicket);
    EXPECT_EQ(takeBack(*storage, "card16", "2002", "C1"), Delete::AlreadyDeleted);
    EXPECT_EQ(takeBack(*storage, "lottery", "1001", "B2"), Delete::Deleted);
    // After B2 goes, B1 becomes the last ticket shown and still cannot be taken back, because B2
    // remains the newest sold.
    EXPECT_EQ(lastTicket(*storage, "lottery", "1001"), "B1");
    EXPECT_EQ(takeBack(*storage, "lottery", "1001", "B1"), Delete::NotLastTicket);

    DrawStorage& draws = storage->draws();
    const std::string fresh = draws.newTicketNumber("card16", "1001").value();
    ASSERT_EQ(draws
                  .saveTicket(
                      {"card16", fresh, "1001", "dev", drawId("card16"), kLastCloses, {{3, 1}}, 1},
                      kLastBetClose)
                  .outcome,
              DrawStorage::SaveOutcome::Saved);
    EXPECT_EQ(lastTicket(*storage, "card16", "1001"), fresh);
    EXPECT_EQ(takeBack(*storage, "card16", "1001", fresh), Delete::Deleted);
    // The ticket before the new one is A2 and not A3: the step back goes to the previous live
    // ticket and passes over the one taken back earlier.
    EXPECT_EQ(lastTicket(*storage, "card16", "1001"), "A2");

    struct Listing {
        std::optional<std::string_view> game;
        std::vector<std::string> numbers;
    };
    // Tickets taken back (A3, B2 and the new one) stay in the listing, and without a game the two
    // games appear mixed in the order sold. C1 is absent because it belongs to 2002.
    const Listing listings[] = {
        {std::nullopt, {"A1", "B1", "A2", "B2", "A3", fresh}},
        {"card16", {"A1", "A2", "A3", fresh}},
        {"lottery", {"B1", "B2"}},
    };
    for (const auto& listing : listings) {
        SCOPED_TRACE(std::string(listing.game.value_or("every game")));
        std::vector<std::string> numbers;
        for (const auto& ticket : draws.retailerTickets("1001", listing.game)) {
            numbers.push_back(ticket.number);
        }
        EXPECT_EQ(numbers, listing.numbers);
    }
}

// The step keeps what it found only when every retailer's tickets are found kept: a ticket
// whose retailer has no balances row fails it, and the database stays as it was.
TEST_F(LastTicketStepTest, ATicketWhoseRetailerHasNoBalanceStopsTheStep) {
    const std::int64_t version = database.number("SELECT version FROM schema_version");
    // C1 now has no balances row where its last tickets could be kept, although 2002 still exists
    // as a retailer.
    ASSERT_TRUE(database.execute("DELETE FROM balances WHERE retailer = '2002'"));
    EXPECT_THROW(database.open(clock), StorageError);
    // The version and the old index together show that the step was undone as a whole; a half-done
    // step could have dropped the index already.
    EXPECT_EQ(database.number("SELECT version FROM schema_version"), version);
    EXPECT_EQ(indexes("tickets_by_retailer"), 1);
    // With the row put back, the same database opens and the step completes, so a failed attempt
    // does not block a later one.
    ASSERT_TRUE(database.execute("INSERT INTO balances (retailer, points) VALUES ('2002', 1000)"));
    const auto storage = database.open(clock);
    EXPECT_GT(database.number("SELECT version FROM schema_version"), version);
    EXPECT_EQ(takeBack(*storage, "card16", "2002", "C1"), Delete::AlreadyDeleted);
    EXPECT_EQ(lastTicket(*storage, "card16", "1001"), "A2");
}

}  // namespace
}  // namespace dd::backoffice
