/*
 * Drives the account endpoints of a real back office through an HTTP client and compares the
 * replies with the balances, ledger rows and transfer lists behind them. The base fixture holds a
 * storage with four retailers on a manual clock, and the first use of client() starts the server
 * and signs two of them in. The helpers wrap one endpoint each and unwrap its reply, so the tests
 * read as sends, decisions and lists. A derived fixture writes a few days of ledger entries at
 * chosen times for the report tests. Settings have to be changed before client() first runs, and
 * the access log is read after the server has stopped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>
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

using test::kStart;
constexpr std::int64_t kDay = 86400;

// The account side of the back office over HTTP: transfers, their lists and decisions, the
// transfer of the administration role, the change of password, the reports and the results
// server. 1001 and 2002 are signed in from the test's address, 3003 never is, 4004 is
// disabled.
class AccountHttpTest : public ::testing::Test {
  protected:
    // Runs before any server exists. A test or derived fixture may still change the settings
    // afterwards, as long as it does so before the first call that reaches client().
    void SetUp() override {
        storage.addAgent("AG7");
        addRetailer("1001", 1000);
        addRetailer("2002", 500);
        addRetailer("3003", 700);
        addRetailer("4004", 100);
        storage.setActive("4004", false);
        settings.hashCost = PasswordHasher::minimum();
        // A zone without offset makes the report days begin at UTC midnight, which the expected
        // dates and the arithmetic in at() count on.
        settings.zone = TimeZone::fixed(seconds(0));
        settings.openingHours.alwaysOpen = true;
        settings.http.ioThreads = 2;
        settings.http.workerThreads = 4;
    }

    // The client goes first, so that its connection is closed before the server stops. The pointer
    // is null when a test never reached client().
    void TearDown() override {
        connection.reset();
        if (backOffice) backOffice->stop();
    }

    // The ASSERT leaves this helper alone, not the calling SetUp, so a failed insert is reported
    // but the set-up carries on.
    void addRetailer(const std::string& id, std::int64_t balance) {
        ASSERT_EQ(storage.addRetailer({id, "AG7", hasher.hash("pw"), balance}),
                  Storage::AddOutcome::Added);
    }

    // Starts the server on first use and returns the same connection afterwards. The signIn()
    // calls come back into this method, which works because backOffice and connection are both set
    // by then; signing in earlier would use a null connection.
    TestHttpClient& client() {
        if (!backOffice) {
            backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
            backOffice->start();
            connection = std::make_unique<TestHttpClient>(backOffice->port());
            for (const char* id : {"1001", "2002"}) signIn(id, "pw");
        }
        return *connection;
    }

    // Returns the reply whether or not the sign-in succeeded; the caller looks at its Status. The
    // session stays in the cookies of the shared connection, so several retailers can be signed in
    // on it at once.
    json signIn(const std::string& id, const std::string& password) {
        const auto body = client().get(TestHttpClient::signInTarget("card16", id, password)).body;
        return json::parse(body)["LoginClient_Result"][0];
    }

    // Refusals are expected with status 200 too, their reason being in the body. A body that is
    // not JSON makes parse throw, which fails the test.
    json get(const std::string& target) {
        const auto response = client().get(target);
        EXPECT_EQ(response.status, 200u) << target;
        return json::parse(response.body);
    }

    // The three values are encoded because tests pass text such as "+5", whose bare plus could be
    // read as a space in a query. The card16 role wraps its row in a named object, while the other
    // role used here answers a bare list, hence the two ways of unwrapping.
    json send(const std::string& from, const std::string& to, const std::string& points,
              const std::string& role = "/card16/Home/") {
        const json reply = get(role + "get_insert_points?fromid=" + TestHttpClient::encode(from) +
                               "&toid=" + TestHttpClient::encode(to) +
                               "&points=" + TestHttpClient::encode(points));
        return role == "/card16/Home/" ? reply["get_insert_points_Result"][0] : reply[0];
    }

    json list(const std::string& id, const std::string& kind) {
        return get("/card16/Home/get_POINT_LIST_CREDIT_DEBIT?userid=" + id +
                   "&TRANSTYPE=" + kind)["get_POINT_LIST_CREDIT_DEBIT_Result"];
    }

    // The code is 1 to accept, 2 to reject and 3 to cancel. The arguments go into the target
    // unencoded, so they must not contain characters with a meaning in a query.
    json decide(const std::string& code, const std::string& id, const std::string& transfer) {
        return get("/card16/Home/Get_POINTS_ACCEPT_REJECT?ACCEPT_REJECTID=" + code +
                   "&USERNAME=" + id + "&ID=" + transfer)["get_insert_points_Result"][0];
    }

    // Sends 1001's points to 2002 and returns the transfer's id from the sent list.
    std::string pendingTransfer(int points) {
        // Row 0 is taken to be the transfer just sent. The decisions test calls this repeatedly
        // without moving the clock, so it needs the list to put the newest first even among equal
        // times.
        EXPECT_EQ(send("1001", "2002", std::to_string(points))["Message"], "Points Inserted");
        return list("1001", "debit")[0]["id"];
    }

    // An account that is not found gives -1, which matches none of the balances the tests expect.
    std::int64_t balance(const std::string& id) { return storage.balance(id).value_or(-1); }
    // Counts the entries of every retailer, so an equal count before and after shows that a
    // refused call wrote nothing on either side.
    std::int64_t ledgerRows() { return database.number("SELECT COUNT(*) FROM ledger"); }

    // The order of the members matters: each is built from those above it and destroyed before
    // them. The back office therefore goes before the log, storage and clock it was given, and the
    // folder goes last, after the database in it is closed.
    dd::test::TempFolder dir;
    test::ManualClock clock{Clock::TimePoint(seconds(kStart))};
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    PasswordHasher hasher{PasswordHasher::minimum()};
    BackOfficeSettings settings;
    // Written by the server's threads while it runs, so a test may read it only after stop().
    std::ostringstream accessLog;
    std::unique_ptr<BackOffice> backOffice;
    std::unique_ptr<TestHttpClient> connection;
};

TEST_F(AccountHttpTest, ASentTransferDebitsTheSenderAtOnceAndIsListedPendingOnBothSides) {
    const json reply = send("1001", "2002", "300");
    EXPECT_EQ(reply, json::parse(R"({"Status":true,"Message":"Points Inserted","Balance":700})"));
    EXPECT_EQ(balance("1001"), 700);
    EXPECT_EQ(balance("2002"), 500) << "credited only when accepted";

    const json sent = list("1001", "debit");
    ASSERT_EQ(sent.size(), 1u);
    // This is the clock's starting time, kStart, since nothing has advanced it.
    EXPECT_EQ(sent[0]["RCDT"], "2026-12-23 14:02:30");
    EXPECT_EQ(sent[0]["memberid"], "1001");
    EXPECT_EQ(sent[0]["memberid1"], "2002");
    EXPECT_EQ(sent[0]["POINTSALLOTTED"], "300") << "the sent list carries text";
    EXPECT_EQ(sent[0]["Status"], "PENDING");
    const json received = list("2002", "credit");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["id"], sent[0]["id"]);
    EXPECT_EQ(received[0]["POINTSALLOTTED"], 300) << "the received list carries a number";
    EXPECT_EQ(received[0]["Message"], "");
}

// An empty received list is answered by a placeholder row with zero points and a message, so a
// caller cannot take its size as the number of transfers. The sent list and an unknown kind give a
// truly empty list.
TEST_F(AccountHttpTest, ListsWithoutTransfersAnswerTheNoRecordRowOnlyForReceivedPoints) {
    const json received = list("1001", "credit");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["Message"], "No Record Found");
    EXPECT_EQ(received[0]["POINTSALLOTTED"], 0);
    EXPECT_TRUE(list("1001", "debit").empty());
    EXPECT_TRUE(list("1001", "other").empty());
}

TEST_F(AccountHttpTest, RefusedSendsMoveNothing) {
    struct Case {
        const char* to;
        const char* points;
        const char* message;
    };
    // The amounts cover text that is not a plain positive whole number, one too large for 64 bits,
    // and 1001, a single point above the balance of 1000. The last three fail because of the
    // receiver although the amount is fine.
    const Case cases[] = {
        {"2002", "-5", "Invalid Points"},
        {"2002", "2.5", "Invalid Points"},
        {"2002", "abc", "Invalid Points"},
        {"2002", "", "Invalid Points"},
        {"2002", "0", "Invalid Points"},
        {"2002", "+5", "Invalid Points"},
        {"2002", "1e3", "Invalid Points"},
        {"2002", "99999999999999999999", "Invalid Points"},
        {"2002", "1001", "Insufficient Balance"},
        {"9999", "10", "Invalid Receiver"},
        {"4004", "10", "Receiver Inactive"},
        {"1001", "10", "Cannot Send To Yourself"},
    };
    // Starts the server and signs in before the rows are counted, so that anything written by that
    // is not blamed on the refused sends.
    client();
    const std::int64_t entries = ledgerRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " " + c.points);
        const json reply = send("1001", c.to, c.points);
        EXPECT_EQ(reply["Status"], false);
        EXPECT_EQ(reply["Message"], c.message);
        EXPECT_EQ(reply["Balance"], 1000);
    }
    EXPECT_EQ(balance("1001"), 1000);
    EXPECT_EQ(ledgerRows(), entries);
    EXPECT_TRUE(list("1001", "debit").empty());
    // The other side of the limit: 1001 points were refused above, exactly 1000 go through and
    // leave zero.
    EXPECT_EQ(send("1001", "2002", "1000")["Message"], "Points Inserted") << "the whole balance";
    EXPECT_EQ(balance("1001"), 0);
}

TEST_F(AccountHttpTest, DecisionsCreditTheReceiverOrRefundTheSenderOnce) {
    struct Case {
        const char* code;
        const char* decider;
        // What 100 points sent and then decided did to each side.
        std::int64_t senderChange;
        std::int64_t receiverChange;
        const char* status;
    };
    // The changes cover sending and deciding together. An accepted transfer of 100 leaves 1000 and
    // 500 at 900 and 600; a rejected or cancelled one returns the 100 to the sender, so both
    // changes are zero.
    const Case cases[] = {
        {"1", "2002", -100, 100, "ACCEPTED"},
        {"2", "2002", 0, 0, "REJECTED"},
        {"3", "1001", 0, 0, "CANCELLED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Read anew in each round, because the accepted transfer of the first round has moved the
        // balances for the following ones.
        const std::int64_t before1001 = balance("1001");
        const std::int64_t before2002 = balance("2002");
        const std::string id = pendingTransfer(100);
        const json reply = decide(c.code, c.decider, id);
        EXPECT_EQ(reply["SPRESULT"], "Operation Success");
        EXPECT_EQ(reply["BALANCE"], balance(c.decider)) << "the decider's balance after";
        EXPECT_EQ(balance("1001") - before1001, c.senderChange);
        EXPECT_EQ(balance("2002") - before2002, c.receiverChange);
        EXPECT_EQ(list("1001", "debit")[0]["Status"], c.status);
        EXPECT_EQ(list("2002", "credit")[0]["Status"], c.status);
        EXPECT_EQ(decide(c.code, c.decider, id)["SPRESULT"], "Transfer Already Decided");
        // A second decision is refused even when its code differs from the first, so an accepted
        // transfer cannot be refunded afterwards.
        EXPECT_EQ(decide("2", "2002", id)["SPRESULT"], "Transfer Already Decided");
        EXPECT_EQ(balance("1001") - before1001, c.senderChange) << "decided once";
    }
}

TEST_F(AccountHttpTest, OnlyTheRightPartyDecidesAndBadDecisionsAreRefused) {
    const std::string id = pendingTransfer(100);
    struct Case {
        const char* code;
        const char* decider;
        const char* transfer;
        const char* result;
    };
    // Accepting and rejecting belong to the receiver, cancelling to the sender. The pointers from
    // id.c_str() stay valid because id is constant and outlives the table.
    const Case cases[] = {
        {"1", "1001", id.c_str(), "Decision Not Allowed"},
        {"2", "1001", id.c_str(), "Decision Not Allowed"},
        {"3", "2002", id.c_str(), "Decision Not Allowed"},
        {"4", "2002", id.c_str(), "Invalid Decision"},
        {"", "2002", id.c_str(), "Invalid Decision"},
        {"1", "2002", "x", "Invalid Transfer"},
        {"1", "2002", "999999", "Invalid Transfer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " by " + c.decider + " on " + c.transfer);
        EXPECT_EQ(decide(c.code, c.decider, c.transfer)["SPRESULT"], c.result);
    }
    // A third retailer signed in from here, neither party, cannot even learn of it.
    signIn("3003", "pw");
    // The answer is the same as for the unknown id 999999 above, so it does not reveal that the
    // transfer exists.
    EXPECT_EQ(decide("1", "3003", id)["SPRESULT"], "Invalid Transfer");
    // The 100 points are still held back from the sender and not yet credited, as the transfer is
    // pending after all these refusals.
    EXPECT_EQ(balance("1001"), 900);
    EXPECT_EQ(balance("2002"), 500);
    EXPECT_EQ(balance("3003"), 700);
    EXPECT_EQ(list("2002", "credit")[0]["Status"], "PENDING");
}

TEST_F(AccountHttpTest, FiftyConcurrentDecisionsDecideATransferOnce) {
    // Also starts the server and signs in, so the threads find backOffice and connection already
    // set and do not race to create them.
    const std::string id = pendingTransfer(100);
    constexpr int kClients = 50;
    // Sized up front so that each thread writes its own element and needs no lock; growing the
    // vector from the threads would be a data race.
    std::vector<std::string> results(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            // Each thread has a connection of its own, so the requests can overlap, and copies the
            // cookies to act within the session 2002 already has.
            TestHttpClient own(backOffice->port());
            own.cookies() = connection->cookies();
            // Half accept, half reject: exactly one of all of them wins.
            const std::string code = i % 2 == 0 ? "1" : "2";
            const auto body =
                own.get("/card16/Home/Get_POINTS_ACCEPT_REJECT?ACCEPT_REJECTID=" + code +
                        "&USERNAME=2002&ID=" + id)
                    .body;
            results[static_cast<std::size_t>(i)] =
                json::parse(body)["get_insert_points_Result"][0]["SPRESULT"];
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), "Operation Success"), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), "Transfer Already Decided"), kClients - 1);
    // Which code wins is left open: accepting ends at 900 and 600, rejecting at 1000 and 500, and
    // both add up to 1500.
    EXPECT_EQ(balance("1001") + balance("2002"), 1500) << "no point made or lost";
}

TEST_F(AccountHttpTest, TheAdministrationRoleSendsInItsBareListForm) {
    const auto body = client()
                          .get(
                              "/admin/api/ServiceAPI/get_insert_points?fromid=1001&toid=3003"
                              "&points=50")
                          .body;
    // Compares the raw text rather than parsed JSON, which also fixes the order of the keys and
    // the absence of spaces.
    EXPECT_EQ(body, R"([{"Status":true,"Message":"Points Inserted","Balance":950}])");
    EXPECT_EQ(list("1001", "debit")[0]["memberid1"], "3003");
    // One point more than the 950 left after the first send.
    EXPECT_EQ(send("1001", "3003", "951", "/admin/api/ServiceAPI/")["Message"],
              "Insufficient Balance");
}

TEST_F(AccountHttpTest, CallsWithoutTheRetailersSessionAreRefusedInTheirFormAndLogged) {
    client();
    const std::int64_t entries = ledgerRows();
    struct Case {
        const char* target;
        const char* body;
    };
    // Neither 3003 nor 4004 has a session here. Each refusal keeps the shape of its endpoint's
    // normal answer: an empty list for lists and reports, a row with a message for the others.
    const Case cases[] = {
        {"/card16/Home/get_POINT_LIST_CREDIT_DEBIT?userid=3003&TRANSTYPE=credit",
         R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[]})"},
        {"/card16/Home/Get_POINTS_ACCEPT_REJECT?ACCEPT_REJECTID=1&USERNAME=3003&ID=1",
         R"({"get_insert_points_Result":[{"SPRESULT":"Session Expired","BALANCE":0}]})"},
        {"/card16/Home/get_insert_points?fromid=3003&toid=1001&points=5",
         R"({"get_insert_points_Result":[{"Status":false,"Message":"Session Expired","Balance":0}]})"},
        {"/admin/api/ServiceAPI/get_insert_points?fromid=3003&toid=1001&points=5",
         R"([{"Status":false,"Message":"Session Expired","Balance":0}])"},
        {"/vorla/Home/Fun_Change_Password/?retailerid=3003&oldpassword=pw&newpassword=x",
         R"([{"Column1":"Session Expired"}])"},
        {"/card16/Home/Fun_GET_SP_CASHSUMMARY_FROMTO?RETAILERID=3003&d1=23&m1=12&y1=2026"
         "&d2=23&m2=12&y2=2026",
         "[]"},
        {"/football/Home/Fun_GET_SP_summarized_ledger?RETAILERID=4004&d1=23&m1=12&y1=2026"
         "&d2=23&m2=12&y2=2026",
         "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(client().get(c.target).body, c.body);
    }
    EXPECT_EQ(ledgerRows(), entries);
    EXPECT_TRUE(PasswordHasher::verify(storage.findRetailer("3003")->passwordHash, "pw"));
    // The log is written by the server's threads: read once they are stopped.
    connection.reset();
    // TearDown will call stop() again on the same object, so stop() has to accept a second call.
    backOffice->stop();
    const std::string log = accessLog.str();
    // The notice names the role along with the endpoint, which tells the same call under card16
    // and admin apart.
    for (const char* refused :
         {"card16/get_insert_points", "admin/get_insert_points", "card16/Get_POINTS_ACCEPT_REJECT",
          "vorla/Fun_Change_Password", "football/Fun_GET_SP_summarized_ledger"}) {
        EXPECT_NE(log.find(std::string("notice: refused ") + refused + " from 127.0.0.1"),
                  std::string::npos)
            << refused << "\n"
            << log;
    }
}

TEST_F(AccountHttpTest, AChangedPasswordSignsInAndTheOldOneNoLongerDoes) {
    // The return type is deduced as a value, so the caller gets a copy of the cell and not a
    // reference into the temporary reply. The password with an ampersand and a space needs the
    // encoding, as a bare ampersand would end the parameter.
    const auto change = [&](const std::string& role, const std::string& old,
                            const std::string& next) {
        return get(role + "Fun_Change_Password/?retailerid=1001&oldpassword=" +
                   TestHttpClient::encode(old) +
                   "&newpassword=" + TestHttpClient::encode(next))[0]["Column1"];
    };
    EXPECT_EQ(change("/vorla/Home/", "wrong", "n&w pw"), "Invalid Password");
    EXPECT_EQ(change("/hockey/Home/", "pw", ""), "Invalid New Password");
    EXPECT_EQ(change("/hockey/Home/", "pw", "n&w pw"), "Password updated.");
    EXPECT_EQ(signIn("1001", "n&w pw")["Status"], true);
    EXPECT_EQ(signIn("1001", "pw")["Status"], false);
    // Changing the password once more under another role, with the new password as the old one,
    // shows that the roles share one password.
    EXPECT_EQ(change("/account/Home/", "n&w pw", "third"), "Password updated.");
}

TEST_F(AccountHttpTest, WrongOldPasswordsCountAgainstTheSignInLimit) {
    client();
    for (int i = 0; i < 5; ++i) {
        get("/vorla/Home/Fun_Change_Password/?retailerid=1001&oldpassword=bad&newpassword=x");
    }
    // The old password is right this time, yet after five failures the call is refused, and the
    // stored hash checked below still belongs to "pw".
    EXPECT_EQ(get("/vorla/Home/Fun_Change_Password/?retailerid=1001&oldpassword=pw"
                  "&newpassword=x")[0]["Column1"],
              "Too many failed attempts. Try again later.");
    EXPECT_TRUE(PasswordHasher::verify(storage.findRetailer("1001")->passwordHash, "pw"));
}

// 1001 at 5 % commission: the opening 1000 on 12-23 with two tickets (one deleted) and a win,
// a ticket and a transfer out on 12-24, nothing on 12-25, a ticket on 12-26.
class AccountReportsHttpTest : public AccountHttpTest {
  protected:
    void SetUp() override {
        AccountHttpTest::SetUp();
        // Basis points are hundredths of a percent: 500 is 5 %, so 20 points played earn a
        // commission of 1.00.
        ASSERT_TRUE(storage.accounts().setCommissionBasisPoints("1001", 500));
        at(15 * 3600);
        entry(-20, "stake ticket T1");
        entry(-30, "stake ticket T2");
        entry(30, "refund ticket T2");
        entry(140, "win ticket T1");
        at(kDay + 10 * 3600);
        entry(-200, "stake ticket T3");
        // Signs in again after the clock has jumped to the next day, because the send below needs
        // a live session.
        signIn("1001", "pw");
        ASSERT_EQ(send("1001", "2002", "100")["Status"], true);
        at(3 * kDay + 9 * 3600);
        entry(-50, "stake ticket T4");
        signIn("1001", "pw");
    }

    // Seconds after 2026-12-23 00:00 UTC.
    void at(std::int64_t offset) {
        // kStart is 14:02:30 on that day, so taking off 14 hours and 150 seconds gives its
        // midnight. The clock is moved by the difference to its present time: the first call,
        // at(15 * 3600), advances it by 3450 seconds.
        clock.advance(seconds(kStart - 14 * 3600 - 150 + offset) - clock.now().time_since_epoch());
    }
    // Writes to the ledger directly, without a real ticket. The wording of the reason matters: a
    // refund and a win are both positive amounts, and only the reason lets the reports count one
    // against Points and the other as Winning.
    void entry(std::int64_t amount, const std::string& reason) {
        const Storage::Entry e{"1001", amount, reason};
        ASSERT_EQ(storage.apply(std::span(&e, 1)), Storage::MoveOutcome::Applied);
    }
    json report(const std::string& endpoint, const std::string& from, const std::string& to,
                const std::string& role = "/card16/Home/") {
        // Cuts the date at its first two hyphens without checking it, so malformed dates reach the
        // server: "24-12-2026" becomes d1=24, m1=12, y1=2026, while "-1-12-2026" becomes an empty
        // day, month 1 and year "12-2026".
        const auto part = [](const std::string& date, char n) {
            const auto first = date.find('-');
            const auto second = date.find('-', first + 1);
            return std::string("&d") + n + "=" + date.substr(0, first) + "&m" + n + "=" +
                   date.substr(first + 1, second - first - 1) + "&y" + n + "=" +
                   date.substr(second + 1);
        };
        return get(role + endpoint + "?RETAILERID=1001" + part(from, '1') + part(to, '2'));
    }
};

TEST_F(AccountReportsHttpTest, TheCashSummaryHasADayRowForEveryDayWithEntries) {
    const json rows = report("Fun_GET_SP_CASHSUMMARY_FROMTO", "23-12-2026", "26-12-2026");
    // On 12-23 the points are 20 + 30 - 30 = 20, payable is 20 - 140 = -120, and the net takes off
    // the commission of 1.00 to give -121.00. The day closes at 1000 - 20 + 140 = 1120, which
    // opens 12-24. The transfer out appears as a purchase of -100, and 12-25 has no row.
    EXPECT_EQ(rows, json::parse(R"([
        {"RDATE":"2026-12-23","OEPNING_BALANCE":"0","Points":"20","Play":"1","Winning":"140",
         "COMMISSION":"1.00","NETAMOUNT":"-121.00","PAYABLEAMOUNT":"-120","PURCHASE":"1000"},
        {"RDATE":"2026-12-24","OEPNING_BALANCE":"1120","Points":"200","Play":"1","Winning":"0",
         "COMMISSION":"10.00","NETAMOUNT":"190.00","PAYABLEAMOUNT":"200","PURCHASE":"-100"},
        {"RDATE":"2026-12-26","OEPNING_BALANCE":"820","Points":"50","Play":"1","Winning":"0",
         "COMMISSION":"2.50","NETAMOUNT":"47.50","PAYABLEAMOUNT":"50","PURCHASE":"0"}])"));
    EXPECT_EQ(balance("1001"), 770);
    const json later =
        report("Fun_GET_SP_CASHSUMMARY_FROMTO", "24-12-2026", "24-12-2026", "/horse/Home/");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]["OEPNING_BALANCE"], "1120") << "what came before the range counts";
}

TEST_F(AccountReportsHttpTest, TheSummarizedLedgerRunsItsNetToPayAndOutstandingAcrossTheRange) {
    const json rows =
        report("Fun_GET_SP_summarized_ledger", "23-12-2026", "26-12-2026", "/football/Home/");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], json::parse(R"(
        {"rDATE":"2026-12-23","POINT":"20","Percentage":"5.00","WINNING":"140",
         "cOMMISSION":"1.00","GrossPAY":"-120","Dateid":"20261223","NetToPayPer":"-121.00",
         "NETTOPAYRetailer":"1.00","NETTOPAY":"-121.00","Purchase":"1000",
         "OLDOUTSTANDING":"0","CURRENTOUTSTANDING":"1120","CURRENTPAID":"140",
         "NETOUTSTANDING":"1120"})"));
    // The net runs on from row to row: -121.00 + 190.00 = 69.00, then 69.00 + 47.50 = 116.50.
    EXPECT_EQ(rows[1]["NETTOPAY"], "69.00");
    EXPECT_EQ(rows[2]["NETTOPAY"], "116.50");
    EXPECT_EQ(rows[2]["OLDOUTSTANDING"], "820");
    EXPECT_EQ(rows[2]["NETOUTSTANDING"], "770") << "the balance at the end of the range";
}

TEST_F(AccountReportsHttpTest, KeptDaysAnswerAsTheLedgerAndTodayStaysLive) {
    const json first = report("Fun_GET_SP_CASHSUMMARY_FROMTO", "23-12-2026", "26-12-2026");
    EXPECT_GT(database.number("SELECT COUNT(*) FROM ledger_spans"), 0) << "ended days are kept";
    // The bound is midnight at the start of 12-26, the clock's present day, so a span ending later
    // would include part of today.
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ledger_spans WHERE span_end > " +
                              std::to_string(kStart - 14 * 3600 - 150 + 3 * kDay)),
              0)
        << "today is never kept";
    // The first report has stored the ended days, so this one can draw on them and must still give
    // the same rows.
    EXPECT_EQ(report("Fun_GET_SP_CASHSUMMARY_FROMTO", "23-12-2026", "26-12-2026"), first);
    EXPECT_EQ(report("Fun_GET_SP_CASHSUMMARY_FROMTO", "26-12-2026", "26-12-2026")[0], first[2])
        << "the opening balance from the kept days before";
    // Today's row has to take in an entry made after the earlier reports: 50 + 25 = 75 points and
    // two tickets, with the ended days unchanged.
    entry(-25, "stake ticket T5");
    const json later = report("Fun_GET_SP_CASHSUMMARY_FROMTO", "23-12-2026", "26-12-2026");
    EXPECT_EQ(later[0], first[0]);
    EXPECT_EQ(later[2]["Points"], "75");
    EXPECT_EQ(later[2]["Play"], "2");
}

TEST_F(AccountReportsHttpTest, BadRangesAnswerTheEmptyList) {
    struct Case {
        const char* from;
        const char* to;
        std::size_t rows;
    };
    // The rows expected are days with entries, not days in the range. The 365 days up to
    // 23-12-2026 are accepted and give one row, for the 23rd, while 366 days are refused.
    const Case cases[] = {
        {"24-12-2026", "23-12-2026", 0},  // the end before the start
        {"24-12-2025", "23-12-2026", 1},  // a year: the longest range
        {"23-12-2025", "23-12-2026", 0},  // a year and a day
        {"30-2-2026", "23-12-2026", 0},   // no such day
        {"29-2-2024", "29-2-2024", 0},    // a leap day: a range without entries
        {"x-12-2026", "23-12-2026", 0},  {"23-12-26", "23-12-2026", 0},
        {"23-13-2026", "23-12-2026", 0}, {"-1-12-2026", "23-12-2026", 0},
        {"03-09-2026", "23-12-2026", 1},  // leading zeros are fine
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        EXPECT_EQ(report("Fun_GET_SP_CASHSUMMARY_FROMTO", c.from, c.to).size(), c.rows);
        EXPECT_EQ(report("Fun_GET_SP_summarized_ledger", c.from, c.to).size(), c.rows);
    }
}

TEST_F(AccountHttpTest, TheResultsServerPublishesTheVorlaDrawsOfADayTenRowsADraw) {
    settings.draws.allowTestResults = true;
    // 2027-01-05: the screen's drop-downs send the day and month without leading zeros.
    clock.advance(seconds(13 * kDay));
    client();
    std::vector<std::vector<int>> drawn;
    for (int d = 0; d < 3; ++d) {
        std::vector<int> values;
        // Gives each of the 20 sets its own value and shifts them all by one per draw, so a row
        // from the wrong set or draw shows up: set 19 has 133 % 100 = 33 in the first draw and 34
        // in the second.
        for (int set = 0; set < 20; ++set) values.push_back((set * 7 + d) % 100);
        const auto open = backOffice->engine().openDraw("vorla");
        storage.draws().setTestValues("vorla", values);
        // The values must be set while the draw is open. The clock then goes exactly to its
        // closing time and catchUp() carries it out, so the next round finds the following draw
        // open.
        clock.advance(seconds(open.closes) - clock.now().time_since_epoch());
        backOffice->engine().catchUp();
        drawn.push_back(values);
    }
    const std::string target = "/results/Home/Fun_GET_sp_searchresult_datewise?DRAWDATE1=";
    const json rows = get(target + "2027-1-5");
    ASSERT_EQ(rows.size(), 30u);
    // Row n of a draw pairs set n with set n + 10, each as a letter, the set's two-digit number
    // and its two-digit value. K is set 10 with 10 * 7 = 70, hence K1070.
    EXPECT_EQ(rows[0]["result"], ",A0000,K1070");
    EXPECT_EQ(rows[9]["result"], ",J0963,T1933");
    EXPECT_EQ(rows[10]["result"], ",A0001,K1071");
    EXPECT_EQ(rows[0]["drawtimeFULL"], "2027-01-05 14:05:00");
    EXPECT_EQ(rows[9]["drawtimeFULL"], "2027-01-05 14:05:00");
    EXPECT_EQ(rows[10]["drawtimeFULL"], "2027-01-05 14:10:00");
    // Row 29 is the last of the third draw, and the narration counts from 0 within each draw.
    EXPECT_EQ(rows[29]["NARRATION"], "9");
    EXPECT_EQ(get(target + "2027-01-05"), rows);
    // The first is a real day without draws and the second a day that does not exist; the rest are
    // incomplete or not dates. They are answered alike, with an empty list.
    for (const char* date : {"2027-1-4", "2027-2-30", "2027-1", "today", ""}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(get(target + date).empty());
    }
}

}  // namespace
}  // namespace dd::backoffice
