/*
 * Drives the card16 terminal calls of the back office over real HTTP and checks both the replies
 * and what the database holds afterwards. A typical test asks for a ticket number, builds a save
 * form from the open draw that last results reports, posts it, closes the draw with a chosen
 * result, then takes, claims or deletes. The test and the server share one manual clock and one
 * storage, so a test moves draw time by hand and reads balances and rows directly. The server
 * starts at the first request, so settings have to be changed before it. The expected figures rest
 * on a draw every five minutes and a win of 14 times the amount on the drawn cell.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "ManualClock.h"
#include "SqlProbe.h"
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

using test::kStart;
// The first draw closes 150 seconds after the start: the clock begins at 14:02:30 and the draw is
// the one of 14:05:00. Later draws follow 300 seconds apart.
constexpr std::int64_t kClose = kStart + 150;
using test::kForm;
// Board order matters: the index of a cell is the draw result that makes it win. Result 7 is QC,
// the narration the results-by-date test expects for it.
const std::vector<std::string> kCells = {"JS", "JH", "JD", "JC", "QS", "QH", "QD", "QC",
                                         "KS", "KH", "KD", "KC", "AS", "AH", "AD", "AC"};

// A save-ticket form as the terminal builds it, field by field in its order.
struct TicketForm {
    std::vector<std::pair<std::string, std::string>> fields;

    // Scans for the name and appends an empty field when it is new. The first assignment therefore
    // fixes a field's place in the body, and a later one changes the value where it stands, which
    // is how the refusal cases alter a single field. The reference holds only until another new
    // name is appended, since the vector may then move its elements.
    std::string& operator[](const std::string& name) {
        for (auto& [key, value] : fields) {
            if (key == name) return value;
        }
        fields.emplace_back(name, "");
        return fields.back().second;
    }
    std::string body() const {
        std::string text;
        for (const auto& [key, value] : fields) {
            if (!text.empty()) text += '&';
            // Only the value is encoded; the names are written as they stand.
            text += key + '=' + TestHttpClient::encode(value);
        }
        return text;
    }
};

// Puts a comma after the last item too, so {"JS", "JH"} becomes "JS,JH," and no items give an
// empty text. The cuts by length in the refusal cases count on that closing comma.
std::string list(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += item + ',';
    return text;
}

class Card16HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The agent comes first because each retailer is added under AG7.
        storage.addAgent("AG7");
        addRetailer("1001", 10000);
        addRetailer("2002", 500);
        addRetailer("3003", 700);
        // The cheapest hash keeps the sign-ins quick, as every test that starts the server
        // performs two of them.
        settings.hashCost = PasswordHasher::minimum();
        // With a zero offset the times in the replies can be written out as fixed texts, whatever
        // the zone of the machine running the tests.
        settings.zone = TimeZone::fixed(seconds(0));
        settings.openingHours.alwaysOpen = true;
        settings.draws.allowTestResults = true;
        settings.http.ioThreads = 2;
        settings.http.workerThreads = 4;
    }

    void TearDown() override {
        // The client goes before the server is stopped, and the server exists only if the test has
        // called client().
        connection.reset();
        if (backOffice) backOffice->stop();
    }

    void addRetailer(const std::string& id, std::int64_t balance) {
        // A failed ASSERT leaves this helper only, not SetUp, so the test would still run on
        // without the retailer.
        ASSERT_EQ(storage.addRetailer({id, "AG7", hasher.hash("pw"), balance}),
                  Storage::AddOutcome::Added);
    }

    // Starts the server and signs in 1001 and 2002 (3003 never signs in).
    TestHttpClient& client() {
        // Starting on first use gives a test the chance to change the settings beforehand, as the
        // metrics test does with the admin port. Later calls return the same connection.
        if (!backOffice) {
            backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
            backOffice->start();
            connection = std::make_unique<TestHttpClient>(backOffice->port());
            // Both sign-ins go through one connection, so its cookies serve both retailers. The
            // concurrency test copies them into its own clients for that reason.
            for (const char* id : {"1001", "2002"}) {
                connection->get(TestHttpClient::signInTarget("card16", id, "pw", "IMEI-1"));
            }
        }
        return *connection;
    }

    json get(const std::string& target) {
        const auto response = client().get("/card16/Home/" + target);
        EXPECT_EQ(response.status, 200u) << target;
        // A reply that is not JSON makes parse throw, which fails the test at this point.
        return json::parse(response.body);
    }

    // Gives the raw text, so a test can compare field order and spacing exactly. Unlike get() it
    // does not check the status.
    std::string body(const std::string& target) {
        return client().get("/card16/Home/" + target).body;
    }

    // Row 0 also carries the state of the open draw, and it is there even before any draw has
    // closed. For a retailer without a session the array is empty.
    json lastResults(const std::string& retailer = "1001") {
        return get("Fun_sp_last5result_Mobile/?RETAILERID=" + retailer)["api_result"];
    }

    // Asking for a number stores nothing; its row is written together with the ticket, so calling
    // this does not disturb the row counts that tests compare.
    std::string newNumber(const std::string& retailer = "1001") {
        return get("SaveTicket_Generatenew2/?username=" + retailer +
                   "&usercode=" + retailer)["SaveTicket_Generatenew2_result"][0]["Ticket_Number"];
    }

    // Amounts per cell in board order (0 elsewhere), on the open draw as last results gives it.
    TicketForm ticket(const std::string& retailer, const std::string& number,
                      const std::vector<std::pair<int, std::string>>& amounts,
                      const std::string& total) {
        // at(0) throws on an empty array, so the retailer must be signed in. Cases about other
        // retailers build the form for 1001 and change the field afterwards.
        const json state = lastResults(retailer).at(0);
        std::vector<std::string> qty(16, "0");
        // Amounts {2, "10"} and {7, "999"} turn the sixteen zeros into "0,0,10,0,0,0,0,999,0,..."
        // with zeros to the end. They are texts so that a test controls exactly what is sent.
        for (const auto& [cell, amount] : amounts) qty[static_cast<std::size_t>(cell)] = amount;
        TicketForm form;
        form["drawtime"] = state["CURRENTDRAWTIME"];
        form["drawid"] = state["CURRENTDRAWID"];
        form["retailerid"] = retailer;
        form["ticketnumber"] = number;
        // The total comes from the caller and is not summed here, so a test can send one that
        // differs from the amounts.
        form["totalqty"] = total;
        form["totalpoints"] = total;
        form["number"] = list(kCells);
        form["qty"] = list(qty);
        // Every unit is 1, which is why total quantity and total points are the same number in a
        // valid form.
        form["point"] = list(std::vector<std::string>(16, "1"));
        form["numbers1"] = list(kCells);
        form["setnames"] = list(std::vector<std::string>(16, "1"));
        form["IMEIno"] = "IMEI-1";
        return form;
    }

    std::string save(const TicketForm& form) {
        const auto response =
            client().post("/card16/Home/SaveTicket_advance10/", kForm, form.body());
        // A refused save is answered with 200 as well; the verdict is in the Status field of the
        // body.
        EXPECT_EQ(response.status, 200u);
        return response.body;
    }

    // Saves `amount` on one cell for the retailer; returns the ticket number.
    std::string bet(const std::string& retailer, int cell, int amount) {
        const std::string number = newNumber(retailer);
        const auto reply = save(
            ticket(retailer, number, {{cell, std::to_string(amount)}}, std::to_string(amount)));
        // Being an EXPECT, this records a refusal but still returns the number, so the checks that
        // follow in the test run on a ticket that was not stored.
        EXPECT_NE(reply.find(R"("Status":"True")"), std::string::npos) << reply;
        return number;
    }

    // Closes the open draw with the given result, as the scheduler would at its time.
    void closeWith(int result) {
        // Makes sure the server exists, since the next line uses it directly.
        client();
        const auto open = backOffice->engine().openDraw("card16");
        // The result has to be in place before catchUp() closes the draw. The clock then moves to
        // the closing second itself: 150 seconds for the first call from the start, 300 for a
        // second call right after it.
        storage.draws().setTestResult("card16", result);
        clock.advance(seconds(open.closes) - clock.now().time_since_epoch());
        backOffice->engine().catchUp();
    }

    // Converts an absolute time into the step the clock needs. It does not call catchUp(), so a
    // test that needs a draw closed on return uses closeWith().
    void advanceTo(std::int64_t unixSeconds) {
        clock.advance(seconds(unixSeconds) - clock.now().time_since_epoch());
    }

    // -1 marks an unknown retailer, which a balance of 0 could not.
    std::int64_t balance(const std::string& id) { return storage.balance(id).value_or(-1); }
    std::int64_t rows(const std::string& table) {
        return database.number("SELECT COUNT(*) FROM " + table);
    }

    // The order of these members matters. The database needs the folder and the clock, and the
    // storage reference needs the opened storage. Destruction runs the other way round, so the
    // connection and the server go before the storage, clock, settings and log stream the server
    // was built from.
    dd::test::TempFolder dir;
    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    PasswordHasher hasher{PasswordHasher::minimum()};
    BackOfficeSettings settings;
    std::ostringstream accessLog;
    std::unique_ptr<BackOffice> backOffice;
    std::unique_ptr<TestHttpClient> connection;
};

TEST_F(Card16HttpTest, LastResultsCarryTheDrawStateAndTheRecentDrawsNewestFirst) {
    // Before any draw has closed there is still one row, with an empty result, because the
    // terminal needs the open draw's id and time to sell at all.
    const json empty = lastResults();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]["CURRENTDRAWTIME"], "2026-12-23 14:05:00");
    EXPECT_EQ(empty[0]["ServerTime"], "2026-12-23 14:02:30");
    EXPECT_EQ(empty[0]["RESULT"], "");
    EXPECT_EQ(empty[0]["playstatus"], 0);

    closeWith(7);
    closeWith(12);
    // 42 seconds after the second close, at 14:10:42, so the server time differs from both draw
    // times and a mix-up would show.
    advanceTo(kClose + 300 + 42);
    const std::string number = bet("1001", 3, 10);
    const std::string openId = lastResults()[0]["CURRENTDRAWID"];
    // Draw ids are shared by every game's draws, so they are read, not counted.
    const auto drawn = storage.draws().recentResults("card16", 2);
    ASSERT_EQ(drawn.size(), 2u);
    const std::string drawId = std::to_string(drawn[0].id);
    const std::string olderId = std::to_string(drawn[1].id);
    const auto body = client().get("/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=1001").body;
    // The whole text is compared, which pins the field order and the odd field names too. Only the
    // first row carries the state of the open draw; the second has the result and its times alone.
    EXPECT_EQ(body, R"({"api_result":[{"ID":")" + drawId +
                        R"(","last12records":"12,7","RESULT":"12",)"
                        R"("drawtime":"14:10","drawtime1":"2:10 PM","winamoiunt":0,)"
                        R"("ServerTime":"2026-12-23 14:10:42","playstatus":1,"lastticketnuber":")" +
                        number + R"(","DrawID":")" + drawId + R"(","CURRENTDRAWID":")" + openId +
                        R"(","CURRENTDRAWTIME":"2026-12-23 14:15:00"},{"ID":")" + olderId +
                        R"(","RESULT":"7","drawtime":"14:05","drawtime1":"2:05 PM","DrawID":")" +
                        olderId + R"("}]})");
    EXPECT_EQ(lastResults("2002")[0]["playstatus"], 0) << "the ticket is 1001's";
}

TEST_F(Card16HttpTest, LastResultsListTenDrawsAtMost) {
    // Twelve closes with results 0 to 11 go past the limit of ten rows, so the rows run from 11
    // down to 2, while the short history in the first row still holds all twelve.
    for (int i = 0; i < 12; ++i) closeWith(i);
    const json rows = lastResults();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0]["RESULT"], "11");
    EXPECT_EQ(rows[9]["RESULT"], "2");
    EXPECT_EQ(rows[0]["last12records"], "11,10,9,8,7,6,5,4,3,2,1,0");
}

TEST_F(Card16HttpTest, TicketNumbersAreTwelveUnpredictableDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string number = newNumber();
        // regex_match has to cover the whole text, so this demands exactly twelve digits with no
        // leading zero.
        EXPECT_TRUE(std::regex_match(number, std::regex("[1-9][0-9]{11}"))) << number;
        seen.insert(number);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(rows("ticket_numbers"), 0) << "a number is written with its ticket only";
}

TEST_F(Card16HttpTest, CallsOfARetailerWithoutSessionGetTheEmptyForm) {
    client();
    struct Case {
        std::string target;
        const char* body;
    };
    // 3003 exists but has not signed in, and 9999 does not exist at all. Both get the same kind of
    // empty list, so the reply does not tell the two apart.
    const Case cases[] = {
        {"Fun_sp_last5result_Mobile/?RETAILERID=3003", R"({"api_result":[]})"},
        {"SaveTicket_Generatenew2/?username=3003&usercode=3003",
         R"({"SaveTicket_Generatenew2_result":[]})"},
        {"gettakepoints?PlayerID=3003&amount=10", R"({"gettakepoints_Result":[]})"},
        {"Get_ClaimDetails/?username=3003&TICKETNUMBER=1", R"({"Get_ClaimDetails_Result":[]})"},
        {"Fun_delete_last_ticket/?retailerid=9999&drawid=1", R"({"api_result":[]})"},
        {"Get_TICKETDETAILS?username=3003&TICKETNUMBER=1", R"({"Get_TICKETDETAILS_Result":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(client().get("/card16/Home/" + c.target).body, c.body);
    }
    EXPECT_EQ(rows("ticket_numbers"), 0);
}

TEST_F(Card16HttpTest, ASavedTicketDebitsItsStakeOnce) {
    const std::string number = newNumber();
    const TicketForm form = ticket("1001", number, {{2, "10"}, {7, "999"}}, "1009");
    // 10000 less the stake of 10 + 999 leaves 8991.
    EXPECT_EQ(save(form), R"({"api_result":[{"Balance":8991,"Status":"True"}]})");
    // A terminal retrying after a time-out sends the very same ticket.
    EXPECT_EQ(save(form), R"({"api_result":[{"Balance":8991,"Status":"True"}]})");
    EXPECT_EQ(balance("1001"), 8991);
    EXPECT_EQ(rows("tickets"), 1);

    // The same number with other amounts is no retry: 20 + 999 makes 1019, and the stored ticket
    // with its debit of 1009 stays as it was.
    TicketForm changed = form;
    changed["qty"] =
        list({"0", "0", "20", "0", "0", "0", "0", "999", "0", "0", "0", "0", "0", "0", "0", "0"});
    changed["totalqty"] = changed["totalpoints"] = "1019";
    EXPECT_EQ(save(changed), R"({"api_result":[{"Balance":8991,"Status":"False"}]})");
    EXPECT_EQ(balance("1001"), 8991);

    closeWith(5);
    EXPECT_EQ(save(form), R"({"api_result":[{"Balance":8991,"Status":"True"}]})")
        << "a late retry of a stored ticket is still the stored ticket";
    EXPECT_EQ(rows("tickets"), 1);
    // Three opening balances and one stake. The ticket has nothing on cell 5, so closing the draw
    // adds no entry.
    EXPECT_EQ(rows("ledger"), 4);
}

TEST_F(Card16HttpTest, SavesClosedDrawsAndCommitsAreOnTheMetricsPage) {
    // This must come before ticket(), which starts the server through lastResults(). Port 0 lets
    // the system pick a free port, read back later with adminPort().
    settings.adminPort = 0;
    const TicketForm form = ticket("1001", newNumber(), {{2, "10"}}, "10");
    save(form);
    // The identical form counts as repeated, not as a second saved ticket, so one ticket is
    // settled at the close.
    save(form);
    // 600 is a permitted amount for one cell but more than the 500 that 2002 owns, so the balance
    // is what refuses it.
    EXPECT_NE(save(ticket("2002", newNumber("2002"), {{1, "600"}}, "600")).find("False"),
              std::string::npos);
    closeWith(2);
    // Saves and commits are counted before the reply is sent, a close before catchUp returns.
    const std::string page = TestHttpClient(backOffice->adminPort()).get("/metrics").body;
    // The newlines at both ends make each text match a complete line, so a value of 1 cannot be
    // found inside 10.
    for (const char* line : {
             "\ndrawdesk_saves_total{game=\"card16\",outcome=\"saved\"} 1\n",
             "\ndrawdesk_saves_total{game=\"card16\",outcome=\"repeated\"} 1\n",
             "\ndrawdesk_saves_total{game=\"card16\",outcome=\"insufficient_balance\"} 1\n",
             "\ndrawdesk_draws_closed_total{game=\"card16\"} 1\n",
             "\ndrawdesk_tickets_settled_total{game=\"card16\"} 1\n",
             "\n# TYPE drawdesk_commit_seconds histogram\n",
         }) {
        EXPECT_NE(page.find(line), std::string::npos) << line << page;
    }
    std::smatch commits;
    ASSERT_TRUE(
        std::regex_search(page, commits, std::regex("\ndrawdesk_commit_seconds_count (\\d+)\n")))
        << page;
    EXPECT_GE(std::stoi(commits[1].str()), 1);
    // The buckets of a Prometheus histogram are cumulative, so the +Inf bucket has to equal the
    // count.
    EXPECT_NE(page.find("\ndrawdesk_commit_seconds_bucket{le=\"+Inf\"} " + commits[1].str() + "\n"),
              std::string::npos);
    EXPECT_NE(page.find("\ndrawdesk_committed_writes_total "), std::string::npos);
}

TEST_F(Card16HttpTest, EveryRefusedSaveChangesNothing) {
    // Closing one draw first provides an already drawn one for the first case; the open draw is
    // now that of 14:10:00.
    closeWith(0);
    const json state = lastResults().at(0);
    const std::string closedId =
        std::to_string(std::stoll(std::string(state["CURRENTDRAWID"])) - 1);
    const std::string otherNumber = newNumber("2002");
    // Fills the list up to sixteen items with zeros, so a case fails for its amounts and not for
    // the length of the list.
    const auto amounts = [](std::vector<std::string> changed) {
        std::vector<std::string> qty(16, "0");
        for (std::size_t i = 0; i < changed.size(); ++i) qty[i] = changed[i];
        return list(qty);
    };
    struct Case {
        const char* what;
        std::function<void(TicketForm&)> change;
    };
    const std::vector<Case> cases = {
        {"drawn draw",
         [&](TicketForm& f) {
             // Id and time are changed together, so they agree with each other and only the draw
             // being over can refuse the form.
             f["drawid"] = closedId;
             f["drawtime"] = "2026-12-23 14:05:00";
         }},
        {"unknown draw", [](TicketForm& f) { f["drawid"] = "999"; }},
        {"draw time not the draw's", [](TicketForm& f) { f["drawtime"] = "2026-12-23 14:15:00"; }},
        {"draw time in another form", [](TicketForm& f) { f["drawtime"] = "14:10"; }},
        {"unknown retailer", [](TicketForm& f) { f["retailerid"] = "9999"; }},
        {"retailer without session", [](TicketForm& f) { f["retailerid"] = "3003"; }},
        {"number issued to another retailer",
         [&](TicketForm& f) { f["ticketnumber"] = otherNumber; }},
        // Issued numbers never start with 0; a made-up number of the issued kind passes the
        // check by chance once in 10,000, so it cannot be the case here.
        {"number never issued", [](TicketForm& f) { f["ticketnumber"] = "012345678901"; }},
        {"number issued with another check",
         [](TicketForm& f) {
             char& last = f["ticketnumber"].back();
             // Moves the last digit on by one and wraps round: 4 becomes 5 and 9 becomes 0. The
             // number keeps its length and digits.
             last = static_cast<char>('0' + (last - '0' + 1) % 10);
         }},
        {"unknown cell", [](TicketForm& f) { f["number"] = list({"XX"}) + f["number"].substr(3); }},
        {"lower-case cell", [](TicketForm& f) { f["number"] = "js," + f["number"].substr(3); }},
        {"cell twice", [](TicketForm& f) { f["number"] = "JS,JS," + f["number"].substr(6); }},
        {"negative amount",
         [&](TicketForm& f) {
             // -5 + 25 is 20 and agrees with the total, so a check of the sum alone would let this
             // through.
             f["qty"] = amounts({"-5", "25"});
             f["totalqty"] = f["totalpoints"] = "20";
         }},
        {"non-numeric amount",
         [&](TicketForm& f) {
             // Read as zero, "abc" would leave a sum of 20 that matches the total; the item itself
             // has to be refused.
             f["qty"] = amounts({"abc", "20"});
         }},
        {"amount with exponent",
         [&](TicketForm& f) {
             // Read as a floating-point number, 1e1 is 10 and the sum would be the right 20, so
             // only the way it is written is wrong.
             f["qty"] = amounts({"1e1", "10"});
         }},
        {"infinite amount",
         [&](TicketForm& f) {
             f["qty"] = amounts({"inf", "20"});
         }},
        {"empty amount",
         [](TicketForm& f) { f["qty"] = ",20," + list(std::vector<std::string>(14, "0")); }},
        {"fractional amount",
         [&](TicketForm& f) {
             // 2.5 + 17.5 is 20 again, so the fractions are the only fault.
             f["qty"] = amounts({"2.5", "17.5"});
         }},
        {"amount of 1000",
         [&](TicketForm& f) {
             // One above 999, the highest amount accepted elsewhere in these tests. The balance of
             // 10000 would cover it, so the limit per cell is what refuses it.
             f["qty"] = amounts({"1000"});
             f["totalqty"] = f["totalpoints"] = "1000";
         }},
        {"amount list one short",
         [](TicketForm& f) { f["qty"] = f["qty"].substr(0, f["qty"].size() - 2); }},
        {"unit list one short", [](TicketForm& f) { f["point"] = f["point"].substr(2); }},
        {"cell copy one short", [](TicketForm& f) { f["numbers1"] = f["numbers1"].substr(3); }},
        {"no lists", [](TicketForm& f) { f["number"] = f["qty"] = f["point"] = ""; }},
        {"total above the amounts", [](TicketForm& f) { f["totalqty"] = f["totalpoints"] = "21"; }},
        {"total points differ", [](TicketForm& f) { f["totalpoints"] = "10"; }},
        {"zero stake",
         [&](TicketForm& f) {
             f["qty"] = amounts({});
             f["totalqty"] = f["totalpoints"] = "0";
         }},
        {"balance too low",
         [&](TicketForm& f) {
             // Eleven cells of 999 make 10989, more than the 10000 of 1001, while each amount
             // stays within its limit.
             f["qty"] = amounts(
                 {"999", "999", "999", "999", "999", "999", "999", "999", "999", "999", "999"});
             f["totalqty"] = f["totalpoints"] = "10989";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh valid form with a number of its own, so an earlier case
        // cannot be the reason for a refusal.
        TicketForm form = ticket("1001", newNumber(), {{0, "20"}}, "20");
        c.change(form);
        const std::int64_t tickets = rows("tickets");
        const std::int64_t entries = rows("ledger");
        const std::string expected = std::string(R"({"api_result":[{"Balance":)") +
                                     (form["retailerid"] == "1001" ? "10000" : "0") +
                                     R"(,"Status":"False"}]})";
        EXPECT_EQ(save(form), expected);
        EXPECT_EQ(balance("1001"), 10000);
        EXPECT_EQ(rows("tickets"), tickets);
        EXPECT_EQ(rows("ledger"), entries);
    }
    EXPECT_EQ(balance("2002"), 500);
    // Proves that the form the cases start from is good, so each refusal came from its change. A
    // total off by 0.0004 still matches the stake, and exactly 20 is debited.
    EXPECT_EQ(save(ticket("1001", newNumber(), {{0, "20"}}, "20.0004")),
              R"({"api_result":[{"Balance":9980,"Status":"True"}]})")
        << "the unchanged form is accepted";
}

TEST_F(Card16HttpTest, BettingClosesTenSecondsBeforeTheDraw) {
    struct Case {
        std::int64_t at;
        bool accepted;
    };
    // The first moment refused is exactly ten seconds before the close; at eleven seconds the
    // ticket still goes through.
    const Case cases[] = {{kClose - 11, true}, {kClose - 10, false}, {kClose - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at - kClose);
        // The form is built before the clock moves, so just the time of the save differs between
        // the cases.
        const TicketForm form = ticket("1001", newNumber(), {{1, "5"}}, "5");
        advanceTo(c.at);
        EXPECT_EQ(save(form).find(R"("Status":"True")") != std::string::npos, c.accepted);
    }
    EXPECT_EQ(balance("1001"), 9995);
}

TEST_F(Card16HttpTest, AWinIsCreditedOnceByTakeOrClaimWhicheverComesFirst) {
    // Runs both orders against the same server, so balances carry over from the first pass. That
    // is why they are compared with a value read during the pass.
    for (const bool takeFirst : {true, false}) {
        SCOPED_TRACE(takeFirst ? "take first" : "claim first");
        const std::string number = bet("1001", 7, 10);
        bet("2002", 7, 10);
        const std::int64_t before = balance("1001");
        closeWith(7);
        const json state = lastResults().at(0);
        // A stake of 10 on the drawn cell pays 14 times as much.
        EXPECT_EQ(state["winamoiunt"], 140);
        EXPECT_EQ(state["lastticketnuber"], number);
        const std::string claimTarget = "Get_ClaimDetails/?username=1001&TICKETNUMBER=" + number;
        // `amount` is only what the terminal shows: the stored win is paid.
        const std::string takeTarget = "gettakepoints?PlayerID=1001&amount=99999";
        if (takeFirst) {
            EXPECT_EQ(
                body(takeTarget),
                R"({"gettakepoints_Result":[{"Result":true,"PlayerID":"1001","WINAMOUNT":140}]})");
            // The refused claim still reports the balance, which already contains the 140 from the
            // take.
            EXPECT_EQ(body(claimTarget),
                      R"({"Get_ClaimDetails_Result":[{"Status":"False","BALANCE_POINTS":)" +
                          std::to_string(before + 140) + "}]}");
        } else {
            EXPECT_EQ(body(claimTarget),
                      R"({"Get_ClaimDetails_Result":[{"Status":"True","BALANCE_POINTS":)" +
                          std::to_string(before + 140) + "}]}");
            EXPECT_EQ(get(takeTarget)["gettakepoints_Result"][0]["WINAMOUNT"], 0);
        }
        // Repeats both calls in either order: with the win paid, a take gives 0 and a claim is
        // refused.
        EXPECT_EQ(get(takeTarget)["gettakepoints_Result"][0]["WINAMOUNT"], 0);
        EXPECT_EQ(get(claimTarget)["Get_ClaimDetails_Result"][0]["Status"], "False");
        EXPECT_EQ(balance("1001"), before + 140);
        EXPECT_EQ(lastResults().at(0)["winamoiunt"], 0);
        // Another counter can neither claim nor take this win.
        const std::int64_t other = balance("2002");
        get("Get_ClaimDetails/?username=2002&TICKETNUMBER=" + number);
        EXPECT_EQ(balance("2002"), other);
        get("gettakepoints?PlayerID=2002&amount=140");
        // 2002 staked 10 on the same cell, so its take pays 140 of its own, and the win of 1001
        // must not be added to it.
        EXPECT_EQ(balance("2002"), other + 140) << "2002's own win only";
    }
}

TEST_F(Card16HttpTest, AnUntakenWinWaitsAcrossLaterDraws) {
    bet("1001", 4, 5);
    closeWith(4);
    // The second close has no ticket at all; the win of 5 times 14 from the draw before must still
    // be offered.
    closeWith(9);
    EXPECT_EQ(lastResults().at(0)["winamoiunt"], 70);
    EXPECT_EQ(get("gettakepoints?PlayerID=1001&amount=70")["gettakepoints_Result"][0]["WINAMOUNT"],
              70);
    EXPECT_EQ(balance("1001"), 10000 - 5 + 70);
}

TEST_F(Card16HttpTest, OnlyTheOwnLastTicketIsDeletedAndOnlyWhileBetsAreTaken) {
    const std::string first = bet("1001", 1, 20);
    const std::string last = bet("1001", 2, 30);
    const std::string others = bet("2002", 2, 30);
    const auto remove = [&](const std::string& retailer, const std::string& number) {
        // The drawid parameter of this call carries the ticket number.
        return body("Fun_delete_last_ticket/?retailerid=" + retailer + "&drawid=" + number);
    };
    const auto reply = [](const char* message, std::int64_t balance) {
        return std::string(R"({"api_result":[{"Message":")") + message + R"(","Balance":)" +
               std::to_string(balance) + "}]}";
    };
    // 10000 less 20 and 30 leaves 9950. The refused deletions leave it there, and deleting the
    // ticket of 30 brings it to 9980.
    EXPECT_EQ(remove("1001", first), reply("Only the last ticket can be deleted", 9950));
    EXPECT_EQ(remove("1001", others), reply("Invalid Ticket", 9950));
    EXPECT_EQ(remove("1001", "123"), reply("Invalid Ticket", 9950));
    EXPECT_EQ(remove("1001", last), reply("Ticket Deleted Successfully", 9980));
    EXPECT_EQ(remove("1001", last), reply("Ticket Already Deleted", 9980));
    EXPECT_EQ(balance("1001"), 9980);
    // The deleted ticket no longer counts as the last one, so the one before it is reported again.
    EXPECT_EQ(lastResults().at(0)["lastticketnuber"], first);

    const std::string late = bet("2002", 3, 40);
    // Deleting stops at the same second as betting, ten seconds before the close, and stays
    // refused once the draw is over. 500 less 30 and 40 leaves 430.
    advanceTo(kClose - 10);
    EXPECT_EQ(remove("2002", late), reply("Betting on this draw has closed", 430));
    closeWith(3);
    EXPECT_EQ(remove("2002", late), reply("Betting on this draw has closed", 430));
}

TEST_F(Card16HttpTest, ReplayingTheSaveOfADeletedTicketIsRefused) {
    const std::string number = newNumber();
    const TicketForm form = ticket("1001", number, {{4, "25"}}, "25");
    EXPECT_EQ(save(form), R"({"api_result":[{"Balance":9975,"Status":"True"}]})");
    body("Fun_delete_last_ticket/?retailerid=1001&drawid=" + number);
    // A terminal retrying after a lost reply must not print a ticket that is no longer live.
    EXPECT_EQ(save(form), R"({"api_result":[{"Balance":10000,"Status":"False"}]})");
    EXPECT_EQ(balance("1001"), 10000);
    EXPECT_EQ(rows("ledger"), 5) << "three openings, the stake and its refund";
}

TEST_F(Card16HttpTest, TicketDetailsGiveEveryVerdict) {
    const std::string win = bet("1001", 7, 10);
    const std::string lose = bet("1001", 0, 10);
    const std::string claimed = bet("1001", 7, 20);
    const std::string others = bet("2002", 7, 10);
    closeWith(7);
    get("Get_ClaimDetails/?username=1001&TICKETNUMBER=" + claimed);
    // Sold after the close, so it belongs to the next draw. It has to be deleted before the
    // pending ticket is sold, because only the last ticket can be deleted.
    const std::string deleted = bet("1001", 1, 10);
    get("Fun_delete_last_ticket/?retailerid=1001&drawid=" + deleted);
    const std::string pending = bet("1001", 1, 10);

    struct Case {
        std::string number;
        const char* row;
    };
    // The clock has stood at 14:05:00 since the close, hence the payment time in the claimed row.
    // Claiming that ticket paid 20 times 14, 280, and left the other winning ticket unpaid, so it
    // still reads WIN.
    const Case cases[] = {
        {win, R"({"WINAMOUNT":140,"STATUS":"WIN","NARRATION":"YOU WIN,7"})"},
        {lose, R"({"WINAMOUNT":0,"STATUS":"LOSE","NARRATION":"YOU LOSE"})"},
        {claimed,
         R"({"WINAMOUNT":280,"STATUS":"CLAIMED","NARRATION":"ALREADY CLAIMED,280 points paid 2026-12-23 14:05:00"})"},
        {deleted, R"({"WINAMOUNT":0,"STATUS":"DELETED","NARRATION":"DELETED"})"},
        {pending, R"({"WINAMOUNT":0,"STATUS":"PENDING","NARRATION":"RESULT NOT DECLARED"})"},
        {others, R"({"WINAMOUNT":0,"STATUS":"INVALID","NARRATION":"INVALID COUNTER"})"},
        {"999999999999", R"({"WINAMOUNT":0,"STATUS":"INVALID","NARRATION":"INVALID TICKET"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(client()
                      .get("/card16/Home/Get_TICKETDETAILS?username=1001&TICKETNUMBER=" + c.number)
                      .body,
                  std::string(R"({"Get_TICKETDETAILS_Result":[)") + c.row + "]}");
    }
}

TEST_F(Card16HttpTest, ResultsByDateListTheDaysDrawsInOrder) {
    for (const int result : {7, 0, 15}) closeWith(result);
    const auto body =
        client().get("/card16/Home/Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23").body;
    const json rows = json::parse(body)["api_result"];
    ASSERT_EQ(rows.size(), 3u);
    // Up to the first closing brace is the first row alone, checked in full. These rows run oldest
    // first, unlike last results, and the number in the result code is padded to two digits.
    EXPECT_EQ(body.substr(0, body.find('}') + 1),
              R"({"api_result":[{"result":"C16-07","drawtimeFULL":"2026-12-23 14:05:00",)"
              R"("drawtime":"14:05","STATUS":"DECLARED","NARRATION":"QC","number":"7",)"
              R"("winningpoints":0})");
    EXPECT_EQ(rows[1]["result"], "C16-00");
    EXPECT_EQ(rows[2]["result"], "C16-15");
    EXPECT_EQ(rows[2]["drawtime"], "14:15");
    // The days on either side, a date in another form and an empty one give an empty list, not an
    // error.
    for (const char* date : {"2026-12-22", "2026-12-24", "23-12-2026", ""}) {
        SCOPED_TRACE(date);
        // The local text named body hides the member function, so the call needs this->.
        EXPECT_EQ(this->body(std::string("Fun_GET_sp_searchresult_datewise?DRAWDATE1=") + date),
                  R"({"api_result":[]})");
    }
}

TEST_F(Card16HttpTest, ConcurrentSavesAndTakesKeepTheLedgerWhole) {
    // Starts the server and signs in before any thread exists; the threads then use the port and
    // the cookies without creating anything shared.
    client();
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    constexpr int kTicketsPerThread = 6;
    std::atomic<int> failures{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                try {
                    // Each thread has its own connection and builds its form by hand, as the
                    // fixture's helpers go through the one shared connection.
                    TestHttpClient own(backOffice->port());
                    own.cookies() = connection->cookies();
                    // Four threads work for each retailer, so saves and takes compete for the same
                    // balance. In the first round 2002 asks for 24 stakes of 50 with only 500 to
                    // spend, so at most ten can be saved and refusals are part of the run.
                    const std::string retailer = t % 2 == 0 ? "1001" : "2002";
                    for (int i = 0; i < kTicketsPerThread; ++i) {
                        const std::string number = json::parse(
                            own.get("/card16/Home/SaveTicket_Generatenew2/?username=" + retailer +
                                    "&usercode=" + retailer)
                                .body)["SaveTicket_Generatenew2_result"][0]["Ticket_Number"];
                        const json state = json::parse(
                            own.get("/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=" +
                                    retailer)
                                .body)["api_result"][0];
                        TicketForm form;
                        std::vector<std::string> qty(16, "0");
                        // Spreads the stakes over the board: thread 3 in its third turn plays cell
                        // 5. Results 1 to 3 therefore fall on cells that are played.
                        qty[static_cast<std::size_t>((t + i) % 16)] = "50";
                        form["drawtime"] = state["CURRENTDRAWTIME"];
                        form["drawid"] = state["CURRENTDRAWID"];
                        form["retailerid"] = retailer;
                        form["ticketnumber"] = number;
                        form["totalqty"] = form["totalpoints"] = "50";
                        form["number"] = form["numbers1"] = list(kCells);
                        form["qty"] = list(qty);
                        form["point"] = form["setnames"] = list(std::vector<std::string>(16, "1"));
                        form["IMEIno"] = "IMEI-1";
                        own.post("/card16/Home/SaveTicket_advance10/", kForm, form.body());
                        own.get("/card16/Home/gettakepoints?PlayerID=" + retailer + "&amount=700");
                        // Take and claim follow each other for the same retailer while other
                        // threads do likewise, so a win may be reached by several calls at nearly
                        // the same time.
                        own.get("/card16/Home/Get_ClaimDetails/?username=" + retailer +
                                "&TICKETNUMBER=" + number);
                    }
                } catch (const std::exception&) {
                    ++failures;
                }
            });
        }
        // From the second round on the draw closes while the threads are still posting, so a save
        // may meet the close. The first round runs without one.
        if (round > 0) closeWith(round % 16);
        for (auto& thread : threads) thread.join();
    }
    closeWith(1);
    // With the last draw closed and nobody selling, four threads per retailer ask for the same
    // waiting wins at once; each win may be paid to one of them only.
    std::vector<std::thread> takers;
    for (int t = 0; t < kThreads; ++t) {
        takers.emplace_back([&, t] {
            TestHttpClient own(backOffice->port());
            own.cookies() = connection->cookies();
            own.get(std::string("/card16/Home/gettakepoints?PlayerID=") +
                    (t % 2 == 0 ? "1001" : "2002") + "&amount=1");
        });
    }
    for (auto& thread : takers) thread.join();
    EXPECT_EQ(failures.load(), 0);

    const std::string db = database.db();
    EXPECT_GT(rows("tickets"), 0);
    for (const auto& [retailer, opening] :
         std::vector<std::pair<std::string, std::int64_t>>{{"1001", 10000}, {"2002", 500}}) {
        SCOPED_TRACE(retailer);
        const std::string who = " WHERE retailer = '" + retailer + "'";
        // SUM over no rows is NULL in SQL, which COALESCE turns into 0.
        const std::int64_t stakes =
            test::sqlNumber(db, "SELECT COALESCE(SUM(stake), 0) FROM tickets" + who);
        const std::int64_t paid = test::sqlNumber(
            db, "SELECT COALESCE(SUM(win), 0) FROM tickets" + who + " AND paid IS NOT NULL");
        const std::int64_t winEntries = test::sqlNumber(
            db, "SELECT COUNT(*) FROM ledger" + who + " AND reason LIKE 'win ticket %'");
        const std::int64_t paidTickets =
            test::sqlNumber(db, "SELECT COUNT(*) FROM tickets" + who + " AND paid IS NOT NULL");
        // The balance must follow from the tickets alone. This holds because no ticket is deleted
        // here; a refunded stake would have to be left out of the sum.
        EXPECT_EQ(balance(retailer), opening - stakes + paid);
        // A win credited twice would give more ledger entries than paid tickets, and one marked
        // paid without a credit would give fewer.
        EXPECT_EQ(winEntries, paidTickets) << "every win credited exactly once";
        EXPECT_GE(balance(retailer), 0);
    }
}

TEST_F(Card16HttpTest, TheShiftCallListsTheRetailersTicketsOfTheRangeOnly) {
    const std::string first = bet("1001", 3, 10);
    const std::string second = bet("1001", 5, 20);
    bet("2002", 1, 5);
    // The deleted ticket must stay on the list, marked as deleted, so the shift shows everything
    // that was sold.
    body("Fun_delete_last_ticket/?retailerid=1001&drawid=" + second);
    // Both ends are the same day, given as day, month and year apart; the range includes the whole
    // of that day.
    const std::string range = "&d1=23&m1=12&y1=2026&d2=23&m2=12&y2=2026";
    const json rows =
        get("Fun_GET_shift_tickets?RETAILERID=1001" + range)["Fun_GET_shift_tickets_Result"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["number"], first);
    EXPECT_EQ(rows[0]["game"], "card16");
    EXPECT_EQ(rows[0]["drawCloses"], "2026-12-23 14:05:00");
    EXPECT_EQ(rows[0]["stake"], 10);
    EXPECT_EQ(rows[0]["win"], 0);
    EXPECT_EQ(rows[0]["paid"], false);
    EXPECT_EQ(rows[0]["deleted"], false);
    EXPECT_EQ(rows[1]["number"], second);
    EXPECT_EQ(rows[1]["deleted"], true);
    EXPECT_TRUE(get("Fun_GET_shift_tickets?RETAILERID=1001&d1=22&m1=12&y1=2026&d2=22&m2=12"
                    "&y2=2026")["Fun_GET_shift_tickets_Result"]
                    .empty());
    EXPECT_TRUE(get("Fun_GET_shift_tickets?RETAILERID=3003" + range)["Fun_GET_shift_tickets_Result"]
                    .empty())
        << "no session";
    // A range whose start lies after its end gives an empty list.
    EXPECT_TRUE(get("Fun_GET_shift_tickets?RETAILERID=1001&d1=24&m1=12&y1=2026&d2=23&m2=12"
                    "&y2=2026")["Fun_GET_shift_tickets_Result"]
                    .empty());
}

}  // namespace
}  // namespace dd::backoffice
