/*
 * Drives the lottery pages of a running server over HTTP as a terminal does, and compares the
 * exact replies with what the database then holds. A test usually draws a ticket number, posts the
 * form with its entries, closes the draw with chosen values and reads the result, the win or the
 * balance. Time moves only by the test's clock, and draws are settled by calling the engine, so
 * the expected times are fixed. The server starts at the first call of client(), which also signs
 * in the two retailers that the other helpers rely on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "TestHttpClient.h"
#include "TestInstants.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using test::TestHttpClient;

using test::kForm;
using test::kStart;

// One entry of a lottery ticket as the terminal encodes it.
struct Entry {
    // The three values are texts and not numbers, so that a test can send forms a number could not
    // hold, such as "ten", "1.5" or a number with a leading zero.
    std::string number;
    std::string kind;
    std::string qty;
};

// Puts a comma after every value, the last one included: 307 and 308 become "307,308,". The member
// pointer picks the column, as the form sends numbers, kinds and quantities in separate lists.
std::string joined(const std::vector<Entry>& entries, std::string Entry::*field) {
    std::string text;
    for (const auto& entry : entries) text += entry.*field + ',';
    return text;
}

class LotteryHttpTest : public ::testing::Test {
  protected:
    // Settings are handed over when client() creates the server, so they must be complete before
    // its first call. The zone without an offset lets the tests write clock times as plain text,
    // and the lowest hash cost keeps sign-ins quick.
    void SetUp() override {
        storage.addAgent("AG7");
        for (const auto& [id, points] : {std::pair{"1001", 10000}, {"2002", 100}, {"3003", 700}}) {
            ASSERT_EQ(storage.addRetailer({id, "AG7", hasher.hash("pw"), points}),
                      Storage::AddOutcome::Added);
        }
        settings.hashCost = PasswordHasher::minimum();
        settings.zone = TimeZone::fixed(seconds(0));
        settings.openingHours.alwaysOpen = true;
        // Lets the draws take the values that closeWith() sets in advance.
        settings.draws.allowTestResults = true;
        settings.http.ioThreads = 2;
        settings.http.workerThreads = 4;
    }

    // The connection is closed first, then the server is stopped while the storage, clock and log
    // it was given still exist.
    void TearDown() override {
        connection.reset();
        if (backOffice) backOffice->stop();
    }

    // Starts the server and signs in 1001 and 2002 (3003 never signs in).
    TestHttpClient& client() {
        // Later calls return the same connection. The sign-in is made under card16, yet the
        // lottery pages accept it too, so one session per retailer is enough for these tests.
        if (!backOffice) {
            backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
            backOffice->start();
            connection = std::make_unique<TestHttpClient>(backOffice->port());
            for (const char* id : {"1001", "2002"}) {
                connection->get(TestHttpClient::signInTarget("card16", id, "pw", "IMEI-1"));
            }
        }
        return *connection;
    }

    // Expects status 200 for refusals as well: these pages report a failure inside the body, so
    // tests must compare the text and cannot rely on the status.
    std::string body(const std::string& game, const std::string& target) {
        const auto response = client().get("/" + game + "/Home/" + target);
        EXPECT_EQ(response.status, 200u) << target;
        return response.body;
    }

    json lastResult(const std::string& game, const std::string& retailer = "1001") {
        return json::parse(body(game, "Fun_sp_lastresult/?RETAILERID=" + retailer));
    }

    // Needs a signed-in retailer; without a session the number comes back as an empty text.
    std::string newNumber(const std::string& game, const std::string& retailer = "1001") {
        return json::parse(body(game, "SaveTicket_Generatenew2/?username=" + retailer +
                                          "&usercode=" + retailer))["TicketNumber"];
    }

    // The form the terminal posts; `drawtime` is the open draw's unless given.
    std::vector<std::pair<std::string, std::string>> form(
        const std::string& game, const std::string& number, const std::vector<Entry>& entries,
        std::string drawtime = "", const std::string& retailer = "1001",
        const std::string& totalQty = "0", const std::string& totalPoints = "0") {
        // Throws when the retailer has no session, because the reply is then an empty list without
        // a first element.
        const json state = lastResult(game, retailer).at(0);
        const std::string full = state["drawtimeFULL"];
        if (drawtime.empty()) {
            // The state names the latest draw time already passed, and the open draw is 300
            // seconds later: 14:00:00 gives "14:05".
            drawtime = TimeZone::fixed(seconds(0))
                           .hourMinute(*TimeZone::fixed(seconds(0)).parseDateTime(full) + 300);
        }
        const std::string drawId = state["DrawID"];
        // The draw id sent is one above the last drawn one, so "0" before any draw becomes 1.
        // Numbers and kinds each go out twice under different names, and a test that changes one
        // copy alone gets a refusal. The totals default to "0", since the stake is worked out from
        // the entries.
        return {{"drawtime", drawtime},
                {"drawid", std::to_string((drawId.empty() ? 0 : std::stoll(drawId)) + 1)},
                {"retailerid", retailer},
                {"ticketnumber", number},
                {"totalqty", totalQty},
                {"totalpoints", totalPoints},
                {"number", joined(entries, &Entry::number)},
                {"qty", joined(entries, &Entry::qty)},
                {"point", joined(entries, &Entry::kind)},
                {"numbers1", joined(entries, &Entry::number)},
                {"setnames", joined(entries, &Entry::kind)},
                {"IMEIno", "IMEI-1"}};
    }

    // Joins the fields into a form body. The values are encoded, as they hold commas, colons and
    // spaces; the keys are fixed plain words and go out as they are.
    std::string save(const std::string& game,
                     const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string text;
        for (const auto& [key, value] : fields) {
            if (!text.empty()) text += '&';
            text += key + '=' + TestHttpClient::encode(value);
        }
        const auto response =
            client().post("/" + game + "/Home/SaveTicket_advance10/", kForm, text);
        EXPECT_EQ(response.status, 200u);
        return response.body;
    }

    // For tests that need a ticket and are not about saving: it fails the test if the save is
    // refused, and returns the ticket's number.
    std::string bet(const std::string& game, const std::vector<Entry>& entries) {
        const std::string number = newNumber(game);
        const std::string reply = save(game, form(game, number, entries));
        EXPECT_NE(reply.find(R"("Status":"True")"), std::string::npos) << reply;
        return number;
    }

    // Closes the game's open draw with the given values, as the scheduler would at its time.
    void closeWith(const std::string& game, const std::vector<int>& values) {
        // The engine exists only once the server has started, so this call must come first.
        client();
        const auto open = backOffice->engine().openDraw(game);
        // The values must be in place before catchUp() draws. The clock then moves to the exact
        // closing second, whatever time has passed since the last draw.
        storage.draws().setTestValues(game, values);
        clock.advance(seconds(open.closes) - clock.now().time_since_epoch());
        backOffice->engine().catchUp();
    }

    // An unknown retailer gives -1, which cannot be mistaken for an empty balance of 0.
    std::int64_t balance(const std::string& id) { return storage.balance(id).value_or(-1); }
    // The text is placed straight after FROM, so it can be a table, a table with a WHERE clause,
    // or a subquery.
    std::int64_t rows(const std::string& sql) {
        return database.number("SELECT COUNT(*) FROM " + sql);
    }

    dd::test::TempFolder dir;
    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    test::TestDatabase database{dir};
    // The members below are built in this order: the storage needs the clock and the database, and
    // the server, created last, is destroyed before what it uses.
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    PasswordHasher hasher{PasswordHasher::minimum()};
    BackOfficeSettings settings;
    std::ostringstream accessLog;
    std::unique_ptr<BackOffice> backOffice;
    std::unique_ptr<TestHttpClient> connection;
};

// Gives set i the value 10 + i, so that a mixed-up order of sets shows, and replaces the value at
// index 2. With 7 the sets read 10, 11, 7, 13 and so on, and the entry 0207 wins.
std::vector<int> vorlaValues(int setC) {
    std::vector<int> values(20);
    for (int i = 0; i < 20; ++i) values[static_cast<std::size_t>(i)] = 10 + i;
    values[2] = setC;
    return values;
}

TEST_F(LotteryHttpTest, LastResultCarriesTheDrawStateForTheTerminalsClock) {
    // Before the first draw there is no result and no id, but the reply still carries the last
    // draw time, 14:00, and the server's time. The terminal can work out the open draw from these.
    EXPECT_EQ(body("hockey", "Fun_sp_lastresult/?RETAILERID=1001"),
              R"([{"ID":"","last12records":"","rcdt":"","result":"","drawtime":"",)"
              R"("drawtimeFULL":"2026-12-23 14:00:00","winningval":0,)"
              R"("ServerTime":"2026-12-23 14:02:30","ticketcount":0,"DrawID":"0","drawstatus":0,)"
              R"("lastticketnuber":""}])");

    closeWith("hockey", {7});
    closeWith("hockey", {307});
    // The second draw closed at 14:10:00, so the server's time must read 14:10:42 in the reply
    // below.
    clock.advance(seconds(42));
    const std::string number = bet("hockey", {{"307", "STRAIGHT", "10"}});
    const auto drawn = storage.draws().recentResults("hockey", 2);
    // The newest draw comes first, both in this list and in the reply. Only the first entry of the
    // reply carries the retailer's own state, such as the ticket count and last ticket.
    ASSERT_EQ(drawn.size(), 2u);
    const std::string id = std::to_string(drawn[0].id);
    const std::string older = std::to_string(drawn[1].id);
    EXPECT_EQ(body("hockey", "Fun_sp_lastresult/?RETAILERID=1001"),
              R"([{"ID":")" + id +
                  R"(","last12records":"307;007","rcdt":"2026-12-23","result":"307",)"
                  R"("drawtime":"14:10","drawtimeFULL":"2026-12-23 14:10:00","winningval":0,)"
                  R"("ServerTime":"2026-12-23 14:10:42","ticketcount":1,"DrawID":")" +
                  id + R"(","drawstatus":1,"lastticketnuber":")" + number + R"("},{"ID":")" +
                  older +
                  R"(","rcdt":"2026-12-23","result":"007","drawtime":"14:05",)"
                  R"("drawtimeFULL":"2026-12-23 14:05:00","DrawID":")" +
                  older + R"("}])");
    EXPECT_EQ(lastResult("hockey", "2002")[0]["drawstatus"], 0) << "the ticket is 1001's";

    closeWith("vorla", vorlaValues(7));
    const json vorla = lastResult("vorla");
    EXPECT_EQ(vorla[0]["result"],
              ",00010,00111,00207,00313,00414,00515,00616,00717,00818,00919,01020,01121,01222,"
              "01323,01424,01525,01626,01727,01828,01929");
}

TEST_F(LotteryHttpTest, CallsWithoutSessionGetTheEmptyForm) {
    // Starts the server and the two sessions up front; 3003 exists as a retailer but has none.
    client();
    struct Case {
        std::string target;
        const char* body;
    };
    const Case cases[] = {
        {"Fun_sp_lastresult/?RETAILERID=3003", "[]"},
        {"SaveTicket_Generatenew2/?username=3003&usercode=3003", R"({"TicketNumber":""})"},
        {"Fun_sp_update_ticket/?winval=100&retailerid=3003", "[]"},
        {"GetSP_GET_POINT_BALANCE/?username=3003", "[]"},
    };
    for (const char* game : {"vorla", "hockey"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(game) + " " + c.target);
            EXPECT_EQ(body(game, c.target), c.body);
        }
    }
    // A refused request must not use up a ticket number.
    EXPECT_EQ(rows("ticket_numbers"), 0);
}

TEST_F(LotteryHttpTest, TicketNumbersArePlainObjectsOfTwelveDigits) {
    for (const char* game : {"vorla", "hockey"}) {
        SCOPED_TRACE(game);
        const std::string reply =
            body(game, "SaveTicket_Generatenew2/?username=1001&usercode=1001");
        // The first digit is not 0, so the number keeps its twelve digits even where it is read as
        // a number. The reply is a bare object, unlike the lists other pages send.
        EXPECT_TRUE(std::regex_match(reply, std::regex(R"(\{"TicketNumber":"[1-9][0-9]{11}"\})")))
            << reply;
    }
}

TEST_F(LotteryHttpTest, TheStakeIsTheEntriesCostAndARetryIsSavedOnce) {
    struct Case {
        const char* game;
        std::vector<Entry> entries;
        std::int64_t stake;
    };
    const Case cases[] = {
        // Vorla: quantity × 2 points.
        {"vorla", {{"0207", "A", "3"}, {"1999", "A", "5"}}, 16},
        // Hockey: the quantities as sent are points.
        {"hockey", {{"07", "BP", "10"}, {"307", "STRAIGHT", "40"}, {"307", "BOX", "20"}}, 70},
    };
    // Carried from one case to the next, as both are paid from the same balance: 10000 - 16 = 9984
    // after Vorla, then 9984 - 70 = 9914 after Hockey.
    std::int64_t expected = balance("1001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string number = newNumber(c.game);
        // Totals as an advance run of three would send them: never what is debited.
        const auto fields = form(c.game, number, c.entries, "", "1001", "999", "9999");
        expected -= c.stake;
        const std::string saved =
            R"({"Balance":)" + std::to_string(expected) + R"(,"Status":"True"})";
        EXPECT_EQ(save(c.game, fields), saved);
        // The same ticket number makes it a retry: the reply is the same as the first time, and no
        // second ticket or debit follows.
        EXPECT_EQ(save(c.game, fields), saved) << "a retry after a time-out";
        EXPECT_EQ(balance("1001"), expected);
    }
    EXPECT_EQ(rows("tickets"), 2);
    EXPECT_EQ(rows("ledger WHERE reason LIKE 'stake%'"), 2);
}

TEST_F(LotteryHttpTest, EveryRefusedSaveChangesNothing) {
    struct Case {
        const char* name;
        const char* game;
        std::vector<Entry> entries;
        std::string drawtime = "";
        std::string retailer = "1001";
        std::string field = "";
        std::string value = "";
    };
    // An entry that would be accepted, so in the cases using it the refusal can come only from the
    // one field or time that is wrong.
    const std::vector<Entry> good = {{"307", "STRAIGHT", "10"}};
    // The last case costs 51 × 2 = 102 points while 2002 has 100. Among the times, 14:07 lies
    // between two draws, 14:00 has passed, and the full date names the right draw in the wrong
    // form.
    const Case cases[] = {
        {"unknown set", "vorla", {{"2007", "A", "1"}}},
        {"set name instead of index", "vorla", {{"C07", "A", "1"}}},
        {"unknown number", "hockey", {{"3077", "STRAIGHT", "10"}}},
        {"kind of the other edition", "vorla", {{"0207", "STRAIGHT", "1"}}},
        {"kind of the other edition", "hockey", {{"307", "A", "10"}}},
        {"pair with three digits", "hockey", {{"307", "FP", "10"}}},
        {"quantity zero", "vorla", {{"0207", "A", "0"}}},
        {"quantity too large", "vorla", {{"0207", "A", "1000"}}},
        {"quantity not in tens", "hockey", {{"307", "STRAIGHT", "15"}}},
        {"quantity not numeric", "hockey", {{"307", "STRAIGHT", "ten"}}},
        {"quantity with fraction", "vorla", {{"0207", "A", "1.5"}}},
        {"same bet twice", "hockey", {{"307", "BOX", "10"}, {"307", "BOX", "20"}}},
        {"totals not numeric", "hockey", good, "", "1001", "totalqty", "x"},
        {"copies differ", "hockey", good, "", "1001", "numbers1", "308,"},
        {"lists of different lengths", "hockey", good, "", "1001", "qty", "10,10,"},
        {"no drawid", "hockey", good, "", "1001", "drawid", ""},
        {"drawtime not HH:mm", "hockey", good, "2026-12-23 14:05:00"},
        {"not a draw time", "hockey", good, "14:07"},
        {"closed draw", "hockey", good, "14:00"},
        {"balance too low", "vorla", {{"0207", "A", "51"}}, "", "2002"},
    };
    client();
    const std::int64_t before1001 = balance("1001");
    const std::int64_t before2002 = balance("2002");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + ": " + c.name);
        // Each case gets a real, unused number, so a refusal is not caused by the number itself.
        const std::string number = newNumber(c.game, c.retailer);
        auto fields = form(c.game, number, c.entries, c.drawtime, c.retailer);
        for (auto& [key, value] : fields) {
            // Cases without a field name leave the form as it is, since no key is empty.
            if (key == c.field) value = c.value;
        }
        const std::int64_t before = c.retailer == "1001" ? before1001 : before2002;
        EXPECT_EQ(save(c.game, fields),
                  R"({"Balance":)" + std::to_string(before) + R"(,"Status":"False"})");
    }
    EXPECT_EQ(balance("1001"), before1001);
    EXPECT_EQ(balance("2002"), before2002);
    EXPECT_EQ(rows("tickets"), 0);
    // One ledger row for each of the three retailers from SetUp().
    EXPECT_EQ(rows("ledger"), 3) << "the opening balances only";
}

TEST_F(LotteryHttpTest, BettingClosesTenSecondsBeforeTheDraw) {
    client();
    // The start is 14:02:30, and 141 seconds later nine seconds remain to the draw at 14:05, one
    // less than the ten in which betting is closed.
    clock.advance(seconds(141));  // 14:04:51
    const std::string number = newNumber("hockey");
    EXPECT_EQ(save("hockey", form("hockey", number, {{"307", "STRAIGHT", "10"}}, "14:05")),
              R"({"Balance":10000,"Status":"False"})");
    EXPECT_EQ(rows("tickets"), 0);
}

TEST_F(LotteryHttpTest, AnAdvanceRunLandsOnItsOwnDrawsAndCostsOneTicketEach) {
    const std::vector<Entry> entries = {{"0207", "A", "5"}};  // 10 points per draw
    const std::vector<std::string> times = {"14:05", "14:10", "14:15"};
    client();
    for (const auto& time : times) {
        SCOPED_TRACE(time);
        // Every ticket of the run carries totals covering all three draws.
        const std::string reply =
            save("vorla", form("vorla", newNumber("vorla"), entries, time, "1001", "15", "30"));
        EXPECT_NE(reply.find(R"("Status":"True")"), std::string::npos) << reply;
    }
    EXPECT_EQ(balance("1001"), 10000 - 3 * 10);
    // The subquery has a name because PostgreSQL can demand one there; SQLite accepts it.
    EXPECT_EQ(rows("(SELECT DISTINCT draw FROM tickets) AS draws_bought"), 3);
    // The first and last draw of the run are 14:05 and 14:15, which is 600 seconds.
    EXPECT_EQ(database.number("SELECT MAX(d.closes) - MIN(d.closes) FROM tickets t "
                              "JOIN draws d ON d.id = t.draw"),
              600);

    // Each draw settles its own ticket: 14:10 wins, the others lose.
    closeWith("vorla", vorlaValues(8));
    EXPECT_EQ(lastResult("vorla")[0]["drawstatus"], 1) << "the 14:10 ticket is on the open draw";
    closeWith("vorla", vorlaValues(7));
    // The ticket's 10 points at 90 each make 900. The win is shown here but not yet claimed.
    EXPECT_EQ(lastResult("vorla")[0]["winningval"], 10 * 90);
    closeWith("vorla", vorlaValues(8));
    EXPECT_EQ(rows("tickets WHERE win > 0"), 1);
}

TEST_F(LotteryHttpTest, SettlementPaysEachKindAndTheClaimCreditsItOnce) {
    // One winning entry of each kind on 307, and two that miss by one digit, at 10 points each: 70
    // in all.
    bet("hockey", {{"307", "STRAIGHT", "10"},
                   {"703", "BOX", "10"},
                   {"30", "FP", "10"},
                   {"07", "BP", "10"},
                   {"37", "SP", "10"},
                   {"308", "STRAIGHT", "10"},
                   {"31", "FP", "10"}});
    EXPECT_EQ(balance("1001"), 10000 - 70);
    closeWith("hockey", {307});
    // 900 × 10 for STRAIGHT, 150 × 10 for BOX and 90 × 10 for each pair make 13200, so the balance
    // after the claim is 10000 - 70 + 13200 = 23130.
    const std::int64_t won = 9000 + 1500 + 900 + 900 + 900;
    EXPECT_EQ(lastResult("hockey")[0]["winningval"], won);
    EXPECT_EQ(balance("1001"), 10000 - 70) << "wins wait for the claim";

    // `winval` is not what is paid.
    const std::string claimed =
        R"([{"Status":"True","Balance":)" + std::to_string(10000 - 70 + won) + "}]";
    EXPECT_EQ(body("hockey", "Fun_sp_update_ticket/?winval=999999&retailerid=1001"), claimed);
    // The second claim finds nothing left to pay. It reports "False" with the unchanged balance,
    // so a repeated request cannot credit the win twice.
    EXPECT_EQ(body("hockey", "Fun_sp_update_ticket/?winval=999999&retailerid=1001"),
              R"([{"Status":"False","Balance":)" + std::to_string(10000 - 70 + won) + "}]");
    EXPECT_EQ(lastResult("hockey")[0]["winningval"], 0);
    EXPECT_EQ(rows("ledger WHERE reason LIKE 'win%'"), 1);
}

TEST_F(LotteryHttpTest, ResultsByDateListTheDaysDrawsInOrder) {
    closeWith("hockey", {7});
    // Set after the first closing, so the values belong to Vorla's second draw. Closing Hockey's
    // draw settles Vorla's of the same time too, because catchUp() handles both games.
    storage.draws().setTestValues("vorla", vorlaValues(7));
    closeWith("hockey", {307});
    EXPECT_EQ(body("hockey", "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23"),
              R"([{"result":"HK-007","drawtimeFULL":"2026-12-23 14:05:00","drawtime":"14:05",)"
              R"("STATUS":"DECLARED","NARRATION":"007","number":"007","winningpoints":0},)"
              R"({"result":"HK-307","drawtimeFULL":"2026-12-23 14:10:00","drawtime":"14:10",)"
              R"("STATUS":"DECLARED","NARRATION":"307","number":"307","winningpoints":0}])");
    const json vorla =
        json::parse(body("vorla", "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23"));
    // Vorla's first draw had no values set beforehand, so only its time and number are certain;
    // the checks below look at the second one.
    ASSERT_EQ(vorla.size(), 2u);
    EXPECT_EQ(vorla[1]["drawtimeFULL"], "2026-12-23 14:10:00");
    EXPECT_EQ(vorla[1]["result"], lastResult("vorla")[0]["result"]);
    // Sets are shown by letter here, so index 2 is C and its 7 is written as 07.
    EXPECT_EQ(vorla[1]["NARRATION"].get<std::string>().substr(0, 12), "A10 B11 C07 ");
    EXPECT_EQ(vorla[1]["number"].get<std::string>().substr(0, 9), "10,11,07,");
    // A day without draws, a date in another order and an empty date give the same empty list.
    for (const char* date : {"2026-12-22", "2026-12-24", "23-12-2026", ""}) {
        SCOPED_TRACE(date);
        EXPECT_EQ(body("hockey", std::string("Fun_GET_sp_searchresult_datewise?DRAWDATE1=") + date),
                  "[]");
    }
}

}  // namespace
}  // namespace dd::backoffice
