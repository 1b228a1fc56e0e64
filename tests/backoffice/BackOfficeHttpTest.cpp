/*
 * Runs the whole back office behind a real loopback socket and checks what clients get back:
 * replies, cookies, refusals, closed connections and the access log. The fixture owns the storage,
 * a clock moved by hand, the settings and the log stream. The first call of client() builds and
 * starts the server from them, so a test changes settings before that call. The sign-in and
 * balance helpers share that one client and its session, while tests of other addresses or of
 * closing connections open clients of their own.
 */
#include "backoffice/app/BackOffice.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "TestHttpClient.h"
#include "backoffice/core/PasswordHasher.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using nlohmann::json;
using test::TestHttpClient;

// Also searched for in the access log, so it must not be a text that could turn up there by
// itself.
constexpr const char* kPassword = "s3cret-pw";

class BackOfficeHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storage.addAgent("AG7");
        addRetailer("1001", kPassword, 10000);
        settings.appVersion = "0.1.0";
        // The lowest hashing cost keeps the many sign-ins in these tests quick.
        settings.hashCost = PasswordHasher::minimum();
        settings.http.ioThreads = 2;
        settings.http.workerThreads = 2;
    }

    void TearDown() override {
        if (backOffice) backOffice->stop();
    }

    void addRetailer(const std::string& id, const std::string& password, std::int64_t balance) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(storage.addRetailer({id, "AG7", hasher.hash(password), balance}),
                  Storage::AddOutcome::Added);
    }

    // Starts the server and connects on first use, then hands out the same connection, so the
    // cookie of one sign-in serves the calls after it. Either part is made anew when it is null,
    // which is how the restart test gets a second server on the same storage.
    TestHttpClient& client() {
        if (!backOffice) {
            backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
            backOffice->start();
        }
        if (!connection) connection = std::make_unique<TestHttpClient>(backOffice->port());
        return *connection;
    }

    // Signs in on a connection of its own from the given loopback address.
    json signInFrom(const std::string& from, const std::string& id, const std::string& password) {
        // Called for its side effect: the server must be running before its port can be asked for.
        client();
        TestHttpClient other(backOffice->port(), from);
        const auto response = other.get(TestHttpClient::signInTarget("card16", id, password));
        return json::parse(response.body)["LoginClient_Result"][0];
    }

    json signIn(const std::string& id, const std::string& password) {
        const auto response = client().get(TestHttpClient::signInTarget("card16", id, password));
        // A refused sign-in is HTTP 200 as well; the outcome is in the row's Status and Message.
        EXPECT_EQ(response.status, 200u);
        return json::parse(response.body)["LoginClient_Result"][0];
    }

    std::string balanceBody(const std::string& role, const std::string& id) {
        const auto response = client().get(TestHttpClient::balanceTarget(role, id));
        EXPECT_EQ(response.status, 200u);
        return response.body;
    }

    // The access log is written by the server's threads: read it once they are stopped.
    std::string stoppedLog() {
        // The BackOffice object stays in place after this, so TearDown calls stop() on it a second
        // time.
        connection.reset();
        backOffice->stop();
        return accessLog.str();
    }

    // Members are destroyed in reverse order, so the declarations run from what is used to what
    // uses it: the folder outlives the database, and the storage, clock and log stream outlive the
    // server that was given them.
    dd::test::TempFolder dir;
    test::ManualClock clock;
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    PasswordHasher hasher{PasswordHasher::minimum()};
    BackOfficeSettings settings;
    std::ostringstream accessLog;
    std::unique_ptr<BackOffice> backOffice;
    std::unique_ptr<TestHttpClient> connection;
};

TEST_F(BackOfficeHttpTest, SignInAnswersEveryFieldAndRecordsTheDevice) {
    const auto response =
        client().get(TestHttpClient::signInTarget("card16", "1001", kPassword, "IMEI-42", "3072"));
    EXPECT_EQ(response.status, 200u);
    EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
    // Compared as text, not as parsed JSON, so the order of the fields and the types of the values
    // are pinned as well: ISACTIVE is a string, Status a boolean.
    EXPECT_EQ(response.body,
              R"({"LoginClient_Result":[{"Status":true,"BALANCE_POINTS":10000,"recievedPoints":0,)"
              R"("sentPoints":0,"parentid":"AG7","Message":"Login Successful","ISACTIVE":"1",)"
              R"("AgentID":"AG7","version":"0.1.0","CustomerName":"1001","CustomerID":"1001"}]})");
    const auto session = storage.lastSignIn("1001", "127.0.0.1");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->device, "IMEI-42");
    EXPECT_EQ(session->memoryMb, "3072");
}

TEST_F(BackOfficeHttpTest, SignInSendsTheConfiguredVersionUnchanged) {
    // The trailing space would be lost if anything on the way trimmed the value.
    settings.appVersion = "2.0.1 ";
    EXPECT_EQ(signIn("1001", kPassword)["version"], "2.0.1 ");
}

TEST_F(BackOfficeHttpTest, RefusalsLookAlikeAndCarryNeutralFields) {
    addRetailer("2002", "other", 70);
    storage.setActive("2002", false);
    struct Case {
        const char* id;
        const char* password;
        const char* message;
    };
    // An unknown id, a wrong password and an id with a stray space get the same message, so the
    // reply does not tell which ids exist. The inactive account is tried with its right password
    // and gets a message of its own.
    const Case cases[] = {
        {"9999", kPassword, "Invalid User ID or Password"},
        {"1001", "wrong", "Invalid User ID or Password"},
        {" 1001", kPassword, "Invalid User ID or Password"},
        {"1001", "", "Invalid User ID or Password"},
        {"", kPassword, "Invalid User ID or Password"},
        {"2002", "other", "Account Inactive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.password);
        const json row = signIn(c.id, c.password);
        // Parsed values are compared, so the order of the fields does not count here, but a
        // missing or additional field fails.
        EXPECT_EQ(
            row, json::parse(std::string(R"({"Status":false,"BALANCE_POINTS":0,"recievedPoints":0,)"
                                         R"("sentPoints":0,"parentid":"","Message":")") +
                             c.message +
                             R"(","ISACTIVE":"0","AgentID":"","version":"","CustomerName":"",)"
                             R"("CustomerID":""})"));
    }
    EXPECT_FALSE(storage.lastSignIn("2002", "127.0.0.1")) << "an inactive sign-in is no session";
}

TEST_F(BackOfficeHttpTest, GuessesAtAnIdSlowThatAddressButNeverLockTheOwnerOut) {
    // Six wrong guesses take this address past its free failures for 1001, so the right password
    // is then refused too.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(signInFrom("127.0.0.2", "1001", "guess")["Status"], false);
    const json slowed = signInFrom("127.0.0.2", "1001", kPassword);
    EXPECT_EQ(slowed["Status"], false);
    EXPECT_EQ(slowed["Message"], "Too many failed attempts. Try again later.");
    EXPECT_EQ(signInFrom("127.0.0.3", "1001", kPassword)["Status"], true)
        << "the owner from another address gets in at once";
    // The clock is moved by hand, so the minute passes without waiting.
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(signInFrom("127.0.0.2", "1001", kPassword)["Status"], true)
        << "the guessing address waits, but is not locked out";
}

TEST_F(BackOfficeHttpTest, GuessesSentAtOnceAreCheckedNoFurtherThanTheFreeFailures) {
    // As many workers as guesses, so that every guess is checked at the same time.
    constexpr int kGuesses = 12;
    settings.http.workerThreads = kGuesses;
    // Started here, before the threads, because client() creates its objects without a lock.
    client();
    // Sized beforehand so that each thread writes an element of its own and the vector does not
    // grow while they run. It is read after the joins.
    std::vector<std::string> messages(kGuesses);
    std::vector<std::thread> guesses;
    for (int i = 0; i < kGuesses; ++i) {
        // The index is captured by value, as the loop changes i while the threads run.
        guesses.emplace_back([&, i] {
            TestHttpClient guesser(backOffice->port(), "127.0.0.6");
            const auto body =
                guesser.get(TestHttpClient::signInTarget("card16", "1001", "guess")).body;
            messages[i] = json::parse(body)["LoginClient_Result"][0]["Message"];
        });
    }
    for (auto& guess : guesses) guess.join();
    const auto checked =
        std::count(messages.begin(), messages.end(), "Invalid User ID or Password");
    // The one beyond the free failures is the guess that brings on the wait. With f free failures,
    // f + 1 messages say invalid and the other 11 - f say too many, in whatever order the workers
    // ran.
    EXPECT_EQ(checked, SignInLimiter::Policy{}.freePairFailures + 1);
    EXPECT_EQ(
        std::count(messages.begin(), messages.end(), "Too many failed attempts. Try again later."),
        kGuesses - checked);
}

TEST_F(BackOfficeHttpTest, SigningInToOnesOwnAccountBuysNoGuessesAtAnother) {
    addRetailer("2002", "theirs", 10);
    // Four failures are enough to make the next attempt at 2002 wait. The successful sign-in to
    // 1001 in between must not clear the count held against 2002 from the same address.
    for (int i = 0; i < 4; ++i) signInFrom("127.0.0.4", "2002", "guess");
    EXPECT_EQ(signInFrom("127.0.0.4", "1001", kPassword)["Status"], true);
    EXPECT_EQ(signInFrom("127.0.0.4", "2002", "theirs")["Message"],
              "Too many failed attempts. Try again later.");
}

TEST_F(BackOfficeHttpTest, FailureCountsSurviveARestart) {
    for (int i = 0; i < 4; ++i) signInFrom("127.0.0.5", "1001", "guess");
    // The connection belongs to the old server, so it goes too, and the next client() starts a new
    // server on the same storage. Counts held in the BackOffice object would be gone by then and
    // the right password would get in.
    connection.reset();
    backOffice.reset();
    EXPECT_EQ(signInFrom("127.0.0.5", "1001", kPassword)["Message"],
              "Too many failed attempts. Try again later.");
}

TEST_F(BackOfficeHttpTest, SignInSetsASecretHttpOnlySessionCookieForEveryRole) {
    const auto response = client().get(TestHttpClient::signInTarget("card16", "1001", kPassword));
    // regex_match has to cover the whole header value, so an attribute added, dropped or moved
    // fails the test. The token is 64 hex digits, which is 32 bytes.
    const std::regex form("ddsession-31303031=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_TRUE(std::regex_match(response.setCookie, form)) << response.setCookie;
    const auto refused = client().get(TestHttpClient::signInTarget("card16", "1001", "wrong"));
    EXPECT_EQ(refused.setCookie, "");
    // Signed in through card16 and asked through hockey: the session holds across roles, and the
    // refused attempt just before has not ended it.
    EXPECT_EQ(balanceBody("hockey", "1001"), R"([{"BALANCE_POINTS":10000}])");
}

TEST_F(BackOfficeHttpTest, AnotherClientOnTheSameAddressIsRefusedOnEveryRetailerEndpoint) {
    addRetailer("2002", "theirs", 70);
    // Same address as the owner: one holding another retailer's cookie, one holding none.
    TestHttpClient otherRetailer(client().port());
    otherRetailer.get(TestHttpClient::signInTarget("card16", "2002", "theirs"));
    TestHttpClient noCookie(client().port());
    // Calls that name no retailer; every other endpoint must ask the session guard.
    const std::set<std::string> namesNoRetailer = {"LoginClient",
                                                   "Fun_GET_sp_searchresult_datewise"};
    // Each endpoint is tried on a retailer of its own, signed in by the owner's client, so that
    // the guard's refusals in the log tell the endpoints apart.
    std::vector<std::string> retailers;
    // Walking the router's own list brings a new endpoint under this test by itself, unless its
    // name is exempted above.
    for (const auto& endpoint : backOffice->router().endpoints()) {
        // Compares the last part of the path, so the exemption holds whatever role the endpoint
        // belongs to.
        if (namesNoRetailer.count(endpoint.path.substr(endpoint.path.rfind('/') + 1))) continue;
        const std::string id = "r" + std::to_string(retailers.size());
        addRetailer(id, kPassword, 500);
        ASSERT_EQ(signIn(id, kPassword)["Status"], true);
        retailers.push_back(id);
        // Every name the protocol gives a retailer, with what else a call may read.
        const std::string fields = "username=" + id + "&usercode=" + id + "&RETAILERID=" + id +
                                   "&retailerid=" + id + "&PlayerID=" + id + "&userid=" + id +
                                   "&USERNAME=" + id + "&fromid=" + id +
                                   "&TICKETNUMBER=1&drawid=1&amount=10&winval=10&IMEIno=dev-1"
                                   "&DRAWDATE1=2026-12-23";
        for (TestHttpClient* thief : {&otherRetailer, &noCookie}) {
            SCOPED_TRACE(endpoint.path);
            const auto reply =
                endpoint.method == Router::Method::Post
                    ? thief->post(endpoint.path + "/", "application/x-www-form-urlencoded", fields)
                    : thief->get(endpoint.path + "/?" + fields);
            // The status alone proves little, as a refusal is answered with 200 too. The untouched
            // balance, the empty ticket table and the log lines show that the call was turned
            // away.
            EXPECT_EQ(reply.status, 200u);
        }
        EXPECT_EQ(storage.balance(id), 500);
    }
    // Without a lower bound the test would pass on an empty endpoint list.
    EXPECT_GE(retailers.size(), 12u) << "the game roles' retailer calls at the least";
    EXPECT_EQ(database.number("SELECT COUNT(*) FROM ticket_numbers"), 0);
    const std::string log = stoppedLog();
    for (const auto& id : retailers) {
        SCOPED_TRACE(id);
        // The closing quote after the id keeps a search for r1 from matching the lines of r10.
        const std::string refusal = "notice: session refused: retailer '" + id + "' from 127.0.0.1";
        std::size_t count = 0;
        for (auto at = log.find(refusal); at != std::string::npos; at = log.find(refusal, at + 1)) {
            ++count;
        }
        // One refusal for each of the two other clients.
        EXPECT_EQ(count, 2u) << log;
    }
}

TEST_F(BackOfficeHttpTest, BalanceAnswersInEachRolesStyle) {
    signIn("1001", kPassword);
    struct Case {
        const char* role;
        const char* body;
    };
    const Case cases[] = {
        {"card16", R"({"api_result":[{"BALANCE_POINTS":10000}]})"},
        {"horse", R"({"api_result":[{"BALANCE_POINTS":10000}]})"},
        {"football", R"([{"BALANCE_POINTS":10000}])"},
        {"vorla", R"([{"BALANCE_POINTS":10000}])"},
        {"hockey", R"([{"BALANCE_POINTS":10000}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(balanceBody(c.role, "1001"), c.body);
        // The same path without its final slash must reach the same endpoint.
        const auto noSlash =
            client().get(std::string("/") + c.role + "/Home/GetSP_GET_POINT_BALANCE?username=1001");
        EXPECT_EQ(noSlash.body, c.body);
    }
    // Debited in storage after the sign-in, so 10000 - 9999 = 1 shows that the balance is read at
    // the call and not remembered from the session.
    storage.debit("1001", 9999, "stake");
    EXPECT_EQ(balanceBody("football", "1001"), R"([{"BALANCE_POINTS":1}])");
}

TEST_F(BackOfficeHttpTest, BalanceWithoutASessionIsTheRolesEmptyList) {
    addRetailer("2002", "other", 70);
    signIn("1001", kPassword);
    struct Case {
        const char* role;
        const char* id;
        const char* body;
    };
    // A known retailer that did not sign in, an unknown one and an empty id get the same empty
    // list. Ids are matched exactly, so the session of "1001" does not cover "1001 ".
    const Case cases[] = {
        {"card16", "2002", R"({"api_result":[]})"},
        {"horse", "9999", R"({"api_result":[]})"},
        {"football", "2002", "[]"},
        {"vorla", "9999", "[]"},
        {"hockey", "", "[]"},
        {"card16", "1001 ", R"({"api_result":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " '" + c.id + "'");
        EXPECT_EQ(balanceBody(c.role, c.id), c.body);
    }
}

TEST_F(BackOfficeHttpTest, SessionsLapseAfterTheWindowAndASignInRenewsThem) {
    signIn("1001", kPassword);
    // The extra second takes the session past its end, so the test does not depend on how the
    // exact 24-hour mark is treated.
    clock.advance(std::chrono::hours(24) + std::chrono::seconds(1));
    EXPECT_EQ(balanceBody("card16", "1001"), R"({"api_result":[]})");
    signIn("1001", kPassword);
    EXPECT_EQ(balanceBody("card16", "1001"), R"({"api_result":[{"BALANCE_POINTS":10000}]})");
}

TEST_F(BackOfficeHttpTest, ZeroSessionHoursAnswersKnownRetailersWithoutSignIn) {
    // A window of zero turns the session check off, and nobody signs in here. The retailer must
    // still exist, so 9999 gets the empty list.
    settings.sessions.window = std::chrono::hours(0);
    EXPECT_EQ(balanceBody("vorla", "1001"), R"([{"BALANCE_POINTS":10000}])");
    EXPECT_EQ(balanceBody("vorla", "9999"), "[]");
}

TEST_F(BackOfficeHttpTest, IdsAndPasswordsWithQuerySyntaxArriveIntact) {
    // These characters would change the values if left unescaped or decoded twice: & ends a field,
    // = splits it from its name, and %z is no valid escape.
    const std::string id = "a&b=c d+e";
    const std::string password = "p&w=x y%z+";
    addRetailer(id, password, 321);
    const json row = signIn(id, password);
    EXPECT_EQ(row["Status"], true);
    EXPECT_EQ(row["CustomerID"], id);
    EXPECT_EQ(balanceBody("horse", id), R"({"api_result":[{"BALANCE_POINTS":321}]})");
    // This is what the id would be if it were cut at its &.
    EXPECT_EQ(signIn("a", password)["Status"], false);
    // A raw '+' in a query is a plus sign, not a space.
    addRetailer("x+y", "pw", 5);
    const auto raw = client().get("/card16/Home/LoginClient/?username=x+y&password=pw");
    EXPECT_EQ(json::parse(raw.body)["LoginClient_Result"][0]["CustomerID"], "x+y");
    EXPECT_EQ(balanceBody("hockey", "x+y"), R"([{"BALANCE_POINTS":5}])");
}

TEST_F(BackOfficeHttpTest, UnknownRolesEndpointsAndMethodsAreRefused) {
    struct Case {
        const char* target;
        unsigned status;
    };
    // Role and endpoint must both match: names are case-sensitive, one trailing slash is allowed
    // but not two, and horse has no LoginClient although card16 has. %G1 is not a hex escape,
    // which makes that request malformed rather than unknown.
    const Case cases[] = {
        {"/chess/Home/GetSP_GET_POINT_BALANCE/?username=1001", 404},
        {"/account/Home/GetSP_GET_POINT_BALANCE/?username=1001", 404},
        {"/horse/Home/LoginClient/?username=1001&password=x", 404},
        {"/card16/Home/getsp_get_point_balance/?username=1001", 404},
        {"/card16/Home/GetSP_GET_POINT_BALANCE//?username=1001", 404},
        {"/card16/Home/", 404},
        {"/", 404},
        {"/card16/Home/GetSP_GET_POINT_BALANCE/?username=%G1", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto response = client().get(c.target);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
        // The cases share one connection, so a refusal that closed it would break the next case as
        // well.
        EXPECT_TRUE(response.keepAlive);
    }
    // A known path asked with the wrong method is told apart from an unknown path.
    EXPECT_EQ(
        client()
            .post("/card16/Home/LoginClient/", "application/x-www-form-urlencoded", "username=1001")
            .status,
        405u);
}

TEST_F(BackOfficeHttpTest, OversizedRequestsAreRefusedAndTheConnectionClosed) {
    // Small limits keep the requests short: 2000 filler bytes exceed 1024, and a 100-byte body
    // exceeds 64.
    settings.http.headerLimit = 1024;
    settings.http.bodyLimit = 64;
    const auto bigHeader = client().raw(
        "GET /card16/Home/LoginClient/ HTTP/1.1\r\nHost: x\r\n"
        "X-Filler: " +
        std::string(2000, 'f') + "\r\n\r\n");
    EXPECT_EQ(bigHeader.status, 431u);
    EXPECT_FALSE(bigHeader.keepAlive);

    // The first connection is closed by now, so the body case needs a new one.
    TestHttpClient other(backOffice->port());
    const auto bigBody = other.post("/horse/Home/GetSP_GET_POINT_BALANCE/",
                                    "application/x-www-form-urlencoded", std::string(100, 'b'));
    EXPECT_EQ(bigBody.status, 413u);
}

TEST_F(BackOfficeHttpTest, BodyFramingOtherThanOneChunkedCodingIsRefusedAndClosed) {
    signIn("1001", kPassword);
    // The body, were it left unread, would be taken for a second request.
    const std::string smuggled =
        "GET /card16/Home/GetSP_GET_POINT_BALANCE/?username=1001 HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* codings;
        unsigned status;
    };
    // Just one coding named chunked passes, whatever its letter case and the spaces around it. A
    // list, a repeated header or another coding gets 400.
    const Case cases[] = {
        {"Transfer-Encoding: chunked, identity\r\n", 400},
        {"Transfer-Encoding: identity\r\n", 400},
        {"Transfer-Encoding: gzip, chunked\r\n", 400},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", 400},
        {"Transfer-Encoding: xchunked\r\n", 400},
        // Read whole and routed: the balance call is a GET.
        {"Transfer-Encoding: chunked\r\n", 405},
        {"Transfer-Encoding:  Chunked \r\n", 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codings);
        TestHttpClient connection(backOffice->port());
        // 405 marks the accepted framings, so the flag is read off the expected status. Those
        // cases get a real chunked body, the zero-length last chunk alone; the others get the text
        // of a second request.
        const bool chunked = c.status == 405;
        const std::string body = chunked ? "0\r\n\r\n" : smuggled;
        const auto response = connection.raw(
            "POST /card16/Home/GetSP_GET_POINT_BALANCE/?username=1001 HTTP/1.1\r\nHost: x\r\n" +
            std::string(c.codings) + "\r\n" + body);
        EXPECT_EQ(response.status, c.status);
        if (chunked) {
            EXPECT_TRUE(response.keepAlive);
            continue;
        }
        EXPECT_FALSE(response.keepAlive);
        // Nothing more is sent here. Had the server gone on to read the body as a request, its
        // answer would arrive now.
        EXPECT_THROW(connection.raw(""), std::exception)
            << "no second reply, the connection closed";
    }
}

TEST_F(BackOfficeHttpTest, ConnectionsBeyondTheCapAreClosedAtOnceUntilAPlaceIsFree) {
    settings.http.maxConnections = 2;
    const std::string balance = TestHttpClient::balanceTarget("vorla", "1001");
    // An answered request proves that its connection has taken a place. Nobody signs in, as the
    // empty balance list is a 200 too.
    EXPECT_EQ(client().get(balance).status, 200u);
    auto second = std::make_unique<TestHttpClient>(backOffice->port());
    EXPECT_EQ(second->get(balance).status, 200u);
    TestHttpClient third(backOffice->port());
    // Connecting itself succeeds; the refusal shows only when a reply is expected.
    EXPECT_THROW(third.get(balance), std::exception) << "closed without an answer";
    EXPECT_EQ(backOffice->server().connections().refused(), 1u);
    second.reset();
    // The server notices the closed connection on its own time.
    for (int attempt = 0; attempt < 200 && backOffice->server().connections().open() > 1;
         ++attempt) {
        // At most 200 waits of 5 ms, about a second, until the shared client's connection is the
        // only one open.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    TestHttpClient fourth(backOffice->port());
    EXPECT_EQ(fourth.get(balance).status, 200u);
}

TEST_F(BackOfficeHttpTest, AccessLogHasPathsButNeverQueriesOrPasswords) {
    signIn("1001", kPassword);
    signIn("1001", "wrong-guess");
    balanceBody("football", "1001");
    const std::string log = stoppedLog();
    // Finding the path and status first keeps the searches below from passing on an empty log.
    EXPECT_NE(log.find("GET /card16/Home/LoginClient/ 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("GET /football/Home/GetSP_GET_POINT_BALANCE/ 200 "), std::string::npos);
    // The marks of a query are looked for as well as the passwords, and $argon2, the start of an
    // encoded Argon2 hash, would show that a stored hash was logged.
    for (const char* secret : {kPassword, "wrong-guess", "username", "?", "$argon2"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
    }
}

// A plain socket to the server that sends `text`, and how the server ended it.
class QuietConnection {
  public:
    QuietConnection(unsigned short port, const std::string& text) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            throw std::runtime_error("cannot connect");
        }
        // An empty text leaves a connection that is open but silent.
        if (!text.empty()) ::send(fd_, text.data(), text.size(), 0);
    }
    ~QuietConnection() { ::close(fd_); }

    // Reads until the server closes the connection, `bound` at most; false when it did not.
    bool readUntilClosed(std::chrono::steady_clock::time_point bound) {
        for (;;) {
            // The time left is worked out anew on each round, so data trickling in cannot stretch
            // the bound.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                bound - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{fd_, POLLIN, 0};
            // A time-out or an interrupted poll goes back to the check of the bound, which ends
            // the loop.
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (got <= 0) {
                closedAt = std::chrono::steady_clock::now();
                return true;
            }
            received.append(chunk, static_cast<std::size_t>(got));
        }
    }

    std::string received;
    // The moment this side saw the end, set only when readUntilClosed returns true.
    std::chrono::steady_clock::time_point closedAt;

  private:
    int fd_ = -1;
};

// A connection that sends nothing, half a request, or nothing more after its reply holds its
// place until the time-out and no longer; one that keeps asking is kept past it.
TEST_F(BackOfficeHttpTest, QuietConnectionsAreClosedAfterTheTimeOutAndBusyOnesKept) {
    using namespace std::chrono_literals;
    // The test measures this time-out in real time; the manual clock stays where it is.
    settings.http.readTimeout = 1s;
    // Also starts the server and makes the shared connection before the asking thread uses it.
    signIn("1001", kPassword);
    const std::string balance = TestHttpClient::balanceTarget("card16", "1001");
    struct Case {
        const char* what;
        std::string sent;
        bool answered;
    };
    const Case cases[] = {
        {"nothing sent", "", false},
        {"half a request", "GET /card16/Home/GetSP_GET_POINT_BALANCE/?user", false},
        {"idle after a reply", "GET " + balance + " HTTP/1.1\r\nHost: x\r\n\r\n", true},
    };
    // Taken before the sockets are opened, so a connection that was given its full second closes
    // at least 1 s after this.
    const auto opened = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<QuietConnection>> quiet;
    for (const auto& c : cases) {
        quiet.push_back(std::make_unique<QuietConnection>(backOffice->port(), c.sent));
    }
    std::vector<unsigned> busy;
    std::thread asking([&] {
        // Six requests 300 ms apart last about 1.8 s, past the 1 s time-out, while the pause
        // between two of them stays well under it.
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(300ms);
            try {
                busy.push_back(client().get(balance).status);
            } catch (const std::exception&) {
                // An exception leaving the thread would end the whole program, so a failed call is
                // noted as 0, which is no HTTP status and fails the comparison below.
                busy.push_back(0);
            }
        }
    });
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(quiet[i]->readUntilClosed(opened + 10s)) << "still open";
        EXPECT_GE(quiet[i]->closedAt - opened, 1s);
        // The two that never sent a whole request must not get a 200 reply; the idle one must have
        // had its answer before the close.
        EXPECT_EQ(quiet[i]->received.starts_with("HTTP/1.1 200 OK\r\n"), cases[i].answered)
            << quiet[i]->received;
    }
    // Joined before the comparison, as the thread fills busy.
    asking.join();
    EXPECT_EQ(busy, std::vector<unsigned>(6, 200u)) << "the busy connection was kept";
}

}  // namespace
}  // namespace dd::backoffice
