/*
 * Drives game server calls against a fake HTTP client and checks the request they send, how the
 * reply is read and what a failed transport does to the app. A test starts a call as a task of the
 * current screen, the call waits on the fake client, and answer() or failTransport() settles it
 * and ticks the runtime so that it resumes. What the call read comes back as text in `summary`,
 * and `ended` shows that it ran through; screen, login state and log hold the other effects. The
 * order is start, look at the request, then answer, because a GameServer local to a loop pass must
 * outlive the call that refers to it. The closing tests need no fixture: they run tables of inputs
 * through the helpers for ticket status, rounding and result texts.
 */
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/NumberText.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"

namespace dd {
namespace {

using Kind = GameServerKind;
// A call as a test starts it; it may write what it read into the text.
using Call = std::function<Task<>(GameServer&, std::string&)>;

// Labels a kind in failure traces, so that a failing pass of a loop over kinds can be told from
// the others. The switch has no default; a value outside the enumerators falls through to "?".
std::string kindName(Kind kind) {
    switch (kind) {
        case Kind::Card16:
            return "Card16";
        case Kind::HorseGame:
            return "HorseGame";
        case Kind::FootballGame:
            return "FootballGame";
        case Kind::Lottery:
            return "Lottery";
    }
    return "?";
}

// Runs a game server call inside a game screen (build index 2) with the login screen behind it.
class GameServerTest : public ::testing::Test {
  protected:
    // Registers the two screens the tests can end up on: 0, where a failed call may lead, and 2,
    // where calls start. The factory captures `index` by value because it runs later, when the
    // loop variable is gone.
    GameServerTest() : runtime(http) {
        for (int index : {0, 2}) {
            runtime.registerScreen(index, "S" + std::to_string(index), [index](Runtime& r) {
                return std::make_unique<Screen>(r, "S" + std::to_string(index), index);
            });
        }
        // Opening a screen leaves it pending; applying it here makes it current before a test
        // starts, which start() relies on when it asks for currentScreen().
        runtime.openScreen(2);
        runtime.applyPendingScreen();
        // The two base addresses differ on purpose: a call that took the wrong one for its kind
        // would show up in the URL comparison. The id 7001 is the one expected back in the request
        // paths.
        state.login.logedId = "7001";
        state.login.urlFour = "http://four.test/Home/";
        state.login.url = "http://lottery.test/Home/";
        // The message arrives as a view, so a string copy is stored for checks made after the log
        // call has returned. The callback holds `this`, which is why the destructor has to
        // unsubscribe.
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
    }
    ~GameServerTest() override { Log::unsubscribe(logId); }

    // Wraps a call so that its completion can be seen. `call` is taken by value: the coroutine
    // frame then owns the function object, and a lambda passed as a temporary, captures included,
    // stays alive while its coroutine is suspended. `server`, `out` and `ended` are references and
    // must outlive the task.
    static Task<> capture(Call call, GameServer& server, std::string& out, bool& ended) {
        co_await call(server, out);
        // Reached only when the awaited call has returned, so a call left waiting keeps the flag
        // false.
        ended = true;
    }
    // Starts the call; the reply is the test's to give.
    void start(GameServer& server, const Call& call) {
        // Text and flag are shared by the passes of a loop; without this reset, a call that did
        // nothing could pass on the result of the one before.
        summary.clear();
        ended = false;
        // The task runs up to its HTTP request right here, so tests can read http.requests
        // straight after start() without a tick.
        runtime.currentScreen()->tasks().spawn(capture(call, server, summary, ended));
    }
    // Settles the waiting request with a body, then ticks once so that the call resumes and
    // finishes. Checks on `ended` and `summary` belong after this, checks on the request before
    // it.
    void answer(std::string body) {
        http.replyBody(std::move(body));
        runtime.tick(0.01);
    }
    // Same steps as answer() but with a transport error. Its text comes back in the log as
    // "Errortimed out", which the policy test searches for.
    void failTransport() {
        http.fail("timed out");
        runtime.tick(0.01);
    }
    // Brings back screen 2 after a case that may have ended on the login screen; the tick applies
    // the pending screen.
    void backToGameScreen() {
        runtime.openScreen(2);
        runtime.tick(0.01);
    }
    // The expected base address for a kind: Lottery has its own, the other three share `urlFour`.
    // It reads the state at the time of the check, as the server does at the time of the call.
    std::string baseOf(Kind kind) const {
        return kind == Kind::Lottery ? state.login.url : state.login.urlFour;
    }

    // Declaration order matters: `runtime` is built from `http`, and `context` refers to `runtime`
    // and `state`, so each must come after what it uses.
    test::FakeHttpClient http;
    Runtime runtime;
    AppState state;
    ServerContext context{runtime, state};
    // Text written by the call under test; still empty if the call wrote nothing, which differs
    // from the "none" that the readers write for a missing row.
    std::string summary;
    bool ended = false;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
};

// The kinds split by reply style. Enveloping servers put their list under a named key, as in
// {"api_result":[...]}, while the bare-listing ones send the list itself. The last two arrays
// together make up the first, so a new kind needs a place in two of them.
constexpr Kind kAllKinds[] = {Kind::Card16, Kind::HorseGame, Kind::FootballGame, Kind::Lottery};
constexpr Kind kEnveloping[] = {Kind::Card16, Kind::HorseGame};
constexpr Kind kBareListing[] = {Kind::FootballGame, Kind::Lottery};

// Named, not braced: g++ 12 frees an aggregate temporary of a co_await expression wrongly.
const SaveTicketForm kEmptyForm{};

// Calls whose result the request tests do not look at.
const Call kBalance = [](GameServer& s, std::string&) -> Task<> { co_await s.balance(); };
const Call kLastResults = [](GameServer& s, std::string&) -> Task<> { co_await s.lastResults(); };
const Call kLastResultFootball = [](GameServer& s, std::string&) -> Task<> {
    co_await s.lastResultFootball();
};
const Call kLastResultLottery = [](GameServer& s, std::string&) -> Task<> {
    co_await s.lastResultLottery();
};
const Call kTicketNumber = [](GameServer& s, std::string&) -> Task<> { co_await s.ticketNumber(); };
// 12.5 must reach the URL as "12.5", showing that the fraction is kept.
const Call kTake = [](GameServer& s, std::string&) -> Task<> { co_await s.take(12.5f); };
const Call kClaimByTicket = [](GameServer& s, std::string&) -> Task<> {
    co_await s.claimByTicket("88123");
};
// A whole float: the request is expected to carry "winval=150", with no decimal point or trailing
// zeros.
const Call kClaimByWinnings = [](GameServer& s, std::string&) -> Task<> {
    co_await s.claimByWinnings(150.f);
};
const Call kDelete = [](GameServer& s, std::string&) -> Task<> {
    co_await s.deleteLastTicket("88123");
};
// Year, month and day go in as two-digit texts and come out as 2024-03-01, so the century is added
// on the way to the URL.
const Call kResultsByDate = [](GameServer& s, std::string&) -> Task<> {
    co_await s.resultsByDate("24", "03", "01");
};
const Call kTicketDetails = [](GameServer& s, std::string&) -> Task<> {
    co_await s.ticketDetails("88123");
};
const Call kTicketDetailsFootball = [](GameServer& s, std::string&) -> Task<> {
    co_await s.ticketDetailsFootball("88123");
};
const Call kSave = [](GameServer& s, std::string&) -> Task<> { co_await s.saveTicket(kEmptyForm); };

TEST_F(GameServerTest, EveryCallSendsItsPathLetterForLetterWithTheStateTimeoutOnly) {
    struct Case {
        const char* call;
        // The kinds on which the call is tried; some calls are tried on one reply style or on a
        // single game.
        std::vector<Kind> kinds;
        Call start;
        // The part after the base address, query included; the base is added per kind by baseOf().
        std::string path;
        double timeout;
    };
    const std::vector<Case> cases = {
        {"balance",
         {std::begin(kAllKinds), std::end(kAllKinds)},
         kBalance,
         "GetSP_GET_POINT_BALANCE/?username=7001",
         4},
        {"lastResults",
         {std::begin(kEnveloping), std::end(kEnveloping)},
         kLastResults,
         "Fun_sp_last5result_Mobile/?RETAILERID=7001",
         4},
        {"lastResultFootball",
         {Kind::FootballGame},
         kLastResultFootball,
         "Fun_sp_lastresult/?RETAILERID=7001",
         4},
        {"lastResultLottery",
         {Kind::Lottery},
         kLastResultLottery,
         "Fun_sp_lastresult/?RETAILERID=7001",
         4},
        {"ticketNumber",
         {std::begin(kAllKinds), std::end(kAllKinds)},
         kTicketNumber,
         "SaveTicket_Generatenew2/?username=7001&usercode=7001",
         0},
        {"take",
         {std::begin(kAllKinds), std::end(kAllKinds)},
         kTake,
         "gettakepoints?PlayerID=7001&amount=12.5",
         0},
        {"claimByTicket",
         {std::begin(kEnveloping), std::end(kEnveloping)},
         kClaimByTicket,
         "Get_ClaimDetails/?username=7001&TICKETNUMBER=88123",
         0},
        {"claimByWinnings",
         {std::begin(kBareListing), std::end(kBareListing)},
         kClaimByWinnings,
         "Fun_sp_update_ticket/?winval=150&retailerid=7001",
         0},
        // The ticket number travels under the key `drawid`.
        {"deleteLastTicket",
         {std::begin(kAllKinds), std::end(kAllKinds)},
         kDelete,
         "Fun_delete_last_ticket/?retailerid=7001&drawid=88123",
         0},
        {"resultsByDate",
         {std::begin(kAllKinds), std::end(kAllKinds)},
         kResultsByDate,
         "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2024-03-01",
         0},
        {"ticketDetails",
         {std::begin(kEnveloping), std::end(kEnveloping)},
         kTicketDetails,
         "Get_TICKETDETAILS?username=7001&TICKETNUMBER=88123",
         0},
        {"ticketDetailsFootball",
         {Kind::FootballGame},
         kTicketDetailsFootball,
         "fun_get_ticketdetails?ticketnumber=88123&retailerid=7001",
         0},
    };
    for (const auto& c : cases) {
        for (Kind kind : c.kinds) {
            SCOPED_TRACE(std::string(c.call) + " on " + kindName(kind));
            GameServer server(context, kind);
            // The fake client keeps requests from earlier passes, so the count is compared with
            // its value before this call, not with 1.
            const auto before = http.requests.size();
            start(server, c.start);
            // Asserted, not just expected, because back() on the next line needs an element. An
            // exact count also catches a call that sends twice.
            ASSERT_EQ(http.requests.size(), before + 1);
            const HttpRequest& sent = http.requests.back();
            EXPECT_EQ(sent.method, HttpRequest::Method::Get);
            EXPECT_EQ(sent.url, baseOf(kind) + c.path);
            EXPECT_EQ(sent.timeoutSeconds, c.timeout);
            EXPECT_TRUE(sent.form.empty());
            // The result is not looked at here; the answer lets the call finish before `server`
            // goes out of scope at the end of the pass.
            answer("[]");
        }
    }
}

// Checks that all four kinds post the same form to the same path, differing only in the base
// address.
TEST_F(GameServerTest, SaveTicketPostsTheTwelveFieldsInOrder) {
    // Filled by position, so these values follow the declaration order of SaveTicketForm; a field
    // moved there shifts the values and breaks the comparison below.
    const SaveTicketForm form{"2024-03-01 10:05:00",
                              "501",
                              "7001",
                              "88123",
                              "10",
                              "10",
                              "c0,c1,",
                              "0,10,",
                              "1,1,",
                              "c0,c1,",
                              "1,1,",
                              "imei-9"};
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        GameServer server(context, kind);
        start(server,
              [form](GameServer& s, std::string&) -> Task<> { co_await s.saveTicket(form); });
        const HttpRequest& sent = http.requests.back();
        EXPECT_EQ(sent.method, HttpRequest::Method::Post);
        EXPECT_EQ(sent.url, baseOf(kind) + "SaveTicket_advance10/");
        EXPECT_EQ(sent.timeoutSeconds, 0);
        // A vector of pairs, not a map, so that the order of the fields is compared along with
        // keys and values. The lists keep their trailing commas, as in "0,10,".
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"drawtime", "2024-03-01 10:05:00"},
            {"drawid", "501"},
            {"retailerid", "7001"},
            {"ticketnumber", "88123"},
            {"totalqty", "10"},
            {"totalpoints", "10"},
            {"number", "c0,c1,"},
            {"qty", "0,10,"},
            {"point", "1,1,"},
            {"numbers1", "c0,c1,"},
            {"setnames", "1,1,"},
            {"IMEIno", "imei-9"}};
        EXPECT_EQ(sent.form, expected);
        answer("{}");
    }
}

// Covers both sources of the base address: the login state, looked up when a call starts, and an
// address handed to the constructor.
TEST_F(GameServerTest, BaseIsReadAtEachCallOrFixed) {
    GameServer chipBoard(context, Kind::HorseGame);
    // Changed after the server was built and before the call. The request must carry the new
    // address, which a copy taken in the constructor would miss.
    state.login.urlFour = "http://horse.test/Home/";
    start(chipBoard, kBalance);
    EXPECT_EQ(http.requests.back().url,
              "http://horse.test/Home/GetSP_GET_POINT_BALANCE/?username=7001");
    answer("{}");

    GameServer resultsServer(context, Kind::Lottery, "http://results.test/Home/");
    start(resultsServer, kResultsByDate);
    EXPECT_EQ(http.requests.back().url,
              "http://results.test/Home/Fun_GET_sp_searchresult_datewise?DRAWDATE1=2024-03-01");
    answer("[]");
}

// Feeds a body to each reader and compares the fields it got, joined into one text. Envelope keys
// vary by call, for example `api_result` for a balance and `Get_ClaimDetails_Result` for a claim.
// For bare lists the result is the same structure, so callers read `api_result` either way.
TEST_F(GameServerTest, RepliesAreReadInTheServersStyle) {
    struct Case {
        const char* name;
        Kind kind;
        std::string body;
        // Awaits the call and writes the fields it read to the text, or "none" when there was no
        // row.
        Call read;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"enveloped balance", Kind::Card16, R"({"api_result":[{"BALANCE_POINTS":250.5}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.balance();
             out = row ? plainNumberText(row->BALANCE_POINTS) : "none";
         },
         "250.5"},
        {"bare balance wrapped", Kind::FootballGame, R"([{"BALANCE_POINTS":250.5}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.balance();
             out = row ? plainNumberText(row->BALANCE_POINTS) : "none";
         },
         "250.5"},
        // The style is fixed per server, never guessed from the body.
        {"bare list from an enveloping server", Kind::HorseGame, R"([{"BALANCE_POINTS":250.5}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.balance();
             out = row ? plainNumberText(row->BALANCE_POINTS) : "none";
         },
         "none"},
        {"envelope from a bare-list server", Kind::Lottery,
         R"({"api_result":[{"BALANCE_POINTS":250.5}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.balance();
             out = row ? plainNumberText(row->BALANCE_POINTS) : "none";
         },
         "none"},
        {"card-16 last results, every element", Kind::Card16,
         R"({"api_result":[{"RESULT":"1,2","winamoiunt":2.5,"playstatus":1,"CURRENTDRAWID":"77",)"
         R"("CURRENTDRAWTIME":"3/1/2024 10:05:00 AM","drawtime1":"10:00"},{"RESULT":"3"}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto reply = co_await s.lastResults();
             // Leaves the text empty when the reply could not be read, so the case fails on the
             // comparison and not on a dereference of an empty optional.
             if (!reply) co_return;
             // The second element is read too, at the end of the text: its "3" shows that the list
             // is passed on whole and not cut down to element zero.
             const auto& first = reply->api_result.at(0);
             out = first.RESULT + "|" + plainNumberText(first.winamoiunt) + "|" +
                   std::to_string(first.playstatus) + "|" + first.CURRENTDRAWID + "|" +
                   first.CURRENTDRAWTIME + "|" + first.drawtime1 + "|" +
                   reply->api_result.at(1).RESULT;
         },
         "1,2|2.5|1|77|3/1/2024 10:05:00 AM|10:00|3"},
        {"football last result wrapped", Kind::FootballGame,
         R"([{"DrawID":"501","result":"1,2","winningval":3.5,"drawtimeFULL":"2024-03-01 10:00",)"
         R"("drawstatus":1,"ticketcount":4}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto reply = co_await s.lastResultFootball();
             if (!reply) co_return;
             const auto& first = reply->api_result.at(0);
             out = first.DrawID + "|" + first.result + "|" + plainNumberText(first.winningval) +
                   "|" + first.drawtimeFULL + "|" + std::to_string(first.drawstatus);
         },
         "501|1,2|3.5|2024-03-01 10:00|1"},
        {"lottery last result wrapped", Kind::Lottery,
         R"([{"DrawID":"9","rcdt":"x","result":"A12,B34","lastticketnuber":"L-1","drawstatus":0}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto reply = co_await s.lastResultLottery();
             if (!reply) co_return;
             const auto& first = reply->api_result.at(0);
             out =
                 first.DrawID + "|" + first.rcdt + "|" + first.result + "|" + first.lastticketnuber;
         },
         "9|x|A12,B34|L-1"},
        {"enveloped ticket number", Kind::Card16,
         R"({"SaveTicket_Generatenew2_result":[{"Ticket_Number":"C-9"}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             // The enveloping servers send the number as `Ticket_Number` inside a list; the plain
             // reply below is a single object with the key `TicketNumber`. Both must come out as
             // the same optional text.
             out = (co_await s.ticketNumber()).value_or("none");
         },
         "C-9"},
        {"plain ticket number", Kind::FootballGame, R"({"TicketNumber":"F-77"})",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.ticketNumber()).value_or("none");
         },
         "F-77"},
        {"enveloped save", Kind::HorseGame, R"({"api_result":[{"Status":"True","Balance":10}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.saveTicket(kEmptyForm);
             out = row ? row->Status + "|" + plainNumberText(row->Balance) : "none";
         },
         "True|10"},
        {"plain save", Kind::Lottery, R"({"Status":"True","Balance":90.5})",
         [](GameServer& s, std::string& out) -> Task<> {
             // Here the plain style is one object, not a list, so there is no element zero to
             // take.
             const auto row = co_await s.saveTicket(kEmptyForm);
             out = row ? row->Status + "|" + plainNumberText(row->Balance) : "none";
         },
         "True|90.5"},
        {"enveloped claim", Kind::Card16,
         R"({"Get_ClaimDetails_Result":[{"Status":"ok","BALANCE_POINTS":41}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.claimByTicket("1");
             out = row ? plainNumberText(row->BALANCE_POINTS) : "none";
         },
         "41"},
        {"bare claim wrapped", Kind::FootballGame, R"([{"Status":"ok","Balance":40}])",
         [](GameServer& s, std::string& out) -> Task<> {
             // The new balance is under `Balance` in this reply, but under `BALANCE_POINTS` in the
             // claim by ticket above. The argument has no bearing on the result, since the fake
             // client replies with the given body.
             const auto row = co_await s.claimByWinnings(1);
             out = row ? plainNumberText(row->Balance) : "none";
         },
         "40"},
        {"enveloped delete", Kind::HorseGame, R"({"api_result":[{"Message":"m","Balance":75}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.deleteLastTicket("1");
             out = row ? plainNumberText(row->Balance) : "none";
         },
         "75"},
        {"bare delete wrapped", Kind::FootballGame, R"([{"Message":"m","Balance":76}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.deleteLastTicket("1");
             out = row ? plainNumberText(row->Balance) : "none";
         },
         "76"},
        {"enveloped results by date", Kind::Card16,
         R"({"api_result":[{"result":"0000071","drawtime":"10:00"},{"result":"0000122"}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto reply = co_await s.resultsByDate("24", "03", "01");
             if (!reply) co_return;
             // The second draw has no `drawtime`, which reads as empty text and gives "=0000122;".
             // Results stay text, so the leading zeros of "0000071" survive.
             for (const auto& draw : reply->api_result)
                 out += draw.drawtime + "=" + draw.result + ";";
         },
         "10:00=0000071;=0000122;"},
        {"bare results by date wrapped", Kind::Lottery, R"([{"result":"x","winningpoints":3}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto reply = co_await s.resultsByDate("24", "03", "01");
             if (!reply) co_return;
             for (const auto& draw : reply->api_result)
                 out += draw.result + std::to_string(draw.winningpoints);
         },
         "x3"},
        {"enveloped ticket details", Kind::Card16,
         R"({"Get_TICKETDETAILS_Result":[{"NARRATION":"YOU WIN,7","WINAMOUNT":12.5}]})",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.ticketDetails("1");
             out = row ? row->NARRATION + "|" + plainNumberText(row->WINAMOUNT) : "none";
         },
         "YOU WIN,7|12.5"},
        {"bare ticket details wrapped", Kind::FootballGame,
         R"([{"number":"1,2","winningpoints":90}])",
         [](GameServer& s, std::string& out) -> Task<> {
             const auto row = co_await s.ticketDetailsFootball("1");
             // The body has no `Message`, so the text starts with the separator: "|1,2|90". A
             // missing key must not make the row unreadable.
             out = row ? row->Message + "|" + row->number + "|" + std::to_string(row->winningpoints)
                       : "none";
         },
         "|1,2|90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServer server(context, c.kind);
        start(server, c.read);
        answer(c.body);
        // Checked on top of the text so that a call still waiting for its reply is told apart from
        // one that finished with a wrong value.
        EXPECT_TRUE(ended);
        EXPECT_EQ(summary, c.expected);
    }
}

// A well-formed reply with no rows must give an empty optional and change nothing else: no move to
// the login screen and no network error text. This separates "nothing there" from a transport
// failure.
TEST_F(GameServerTest, EmptyListEndsACallThatReadsElementZeroWithoutEffect) {
    struct Case {
        const char* name;
        Kind kind;
        std::string body;
        Call read;
    };
    // Each body is empty in the style of its own server, so it is the missing row that is tested
    // and not a mismatch of styles.
    const std::vector<Case> cases = {
        {"balance", Kind::FootballGame, "[]",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.balance()) ? "row" : "none";
         }},
        {"last results", Kind::Card16, R"({"api_result":[]})",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.lastResults()) ? "row" : "none";
         }},
        {"football last result", Kind::FootballGame, "[]",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.lastResultFootball()) ? "row" : "none";
         }},
        {"ticket number", Kind::HorseGame, R"({"SaveTicket_Generatenew2_result":[]})",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.ticketNumber()) ? "row" : "none";
         }},
        {"save", Kind::Card16, R"({"api_result":[]})",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.saveTicket(kEmptyForm)) ? "row" : "none";
         }},
        {"claim", Kind::Lottery, "[]",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.claimByWinnings(3)) ? "row" : "none";
         }},
        {"delete", Kind::FootballGame, "[]",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.deleteLastTicket("1")) ? "row" : "none";
         }},
        {"ticket details", Kind::FootballGame, "[]",
         [](GameServer& s, std::string& out) -> Task<> {
             out = (co_await s.ticketDetailsFootball("1")) ? "row" : "none";
         }},
    };
    // A marker value: if any of the calls wrote or cleared the error text, the comparison after it
    // would fail.
    state.login.networkError = "kept";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServer server(context, c.kind);
        start(server, c.read);
        answer(c.body);
        EXPECT_TRUE(ended);
        EXPECT_EQ(summary, "none");
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), 2);
        EXPECT_EQ(state.login.networkError, "kept");
    }
}

// Unlike the calls that need element zero, resultsByDate hands over the list as it is. A day
// without draws must give a reply holding zero elements, "0", and not the "none" of a missing
// reply.
TEST_F(GameServerTest, EmptyDayOfResultsIsAnAnswer) {
    GameServer server(context, Kind::FootballGame);
    start(server, [](GameServer& s, std::string& out) -> Task<> {
        const auto reply = co_await s.resultsByDate("24", "03", "01");
        out = reply ? std::to_string(reply->api_result.size()) : "none";
    });
    answer("[]");
    EXPECT_EQ(summary, "0");
}

// Fails the transport under each call and checks three places: current screen, error text and log.
// A call added to the server needs a row here that states its policy.
TEST_F(GameServerTest, TransportErrorFollowsThePolicyOfEachCall) {
    // LoginScreen means screen 0, the error text set and the error logged. Logged means the log
    // entry alone. Ignored leaves no trace in any of the three.
    enum class Outcome { LoginScreen, Logged, Ignored };
    struct Case {
        const char* call;
        Kind kind;
        Call start;
        Outcome outcome;
    };
    const Case cases[] = {
        {"balance", Kind::Card16, kBalance, Outcome::LoginScreen},
        {"lastResults", Kind::HorseGame, kLastResults, Outcome::LoginScreen},
        {"lastResultFootball", Kind::FootballGame, kLastResultFootball, Outcome::LoginScreen},
        {"lastResultLottery", Kind::Lottery, kLastResultLottery, Outcome::LoginScreen},
        {"ticketNumber", Kind::FootballGame, kTicketNumber, Outcome::LoginScreen},
        {"saveTicket", Kind::Card16, kSave, Outcome::LoginScreen},
        {"resultsByDate", Kind::Card16, kResultsByDate, Outcome::LoginScreen},
        {"deleteLastTicket", Kind::HorseGame, kDelete, Outcome::Logged},
        {"ticketDetails", Kind::Card16, kTicketDetails, Outcome::Logged},
        {"ticketDetailsFootball", Kind::FootballGame, kTicketDetailsFootball, Outcome::Logged},
        {"take", Kind::Card16, kTake, Outcome::Ignored},
        {"claimByTicket", Kind::HorseGame, kClaimByTicket, Outcome::Ignored},
        {"claimByWinnings", Kind::FootballGame, kClaimByWinnings, Outcome::Ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // A LoginScreen case leaves screen 0 current; without going back, the next case would
        // start there and its screen check would mean nothing.
        backToGameScreen();
        state.login.networkError = "kept";
        // Entries of earlier cases would otherwise make an Ignored case look logged.
        logged.clear();
        GameServer server(context, c.kind);
        start(server, c.start);
        failTransport();
        // Every call completes: take counts its completion as done whatever the outcome.
        EXPECT_TRUE(ended);
        const bool toLogin = c.outcome == Outcome::LoginScreen;
        // One more tick so that a screen change requested during the failed call has been applied
        // before the screen is read.
        runtime.tick(0.01);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), toLogin ? 0 : 2);
        EXPECT_EQ(state.login.networkError, toLogin ? "Slow Connection Detected" : "kept");
        // Looks for the whole entry, prefix and error text joined without a space, among whatever
        // else was logged during the case.
        const bool errorLogged =
            std::find(logged.begin(), logged.end(), "Errortimed out") != logged.end();
        EXPECT_EQ(errorLogged, c.outcome != Outcome::Ignored);
    }
}

// The offset is server time minus device time in seconds. With the device at 10:00:00, a server
// time of 10:03:30 gives 210 and 09:59:50 gives -10, so a positive value means the device is
// behind.
TEST_F(GameServerTest, DrawStateRepliesTellHowFarTheDeviceClockIsFromTheServers) {
    // A fixed clock makes the offset exact. It is handed over by address and must outlive the
    // context and the servers built on it.
    test::FixedClock clock;
    clock.local = DateTime{2026, 12, 24, 10, 0, 0, 0};
    ServerContext timed{runtime, state, &clock};
    struct Case {
        Kind kind;
        Call call;
        std::string body;
        // Empty means that no offset was stored, which differs from 0, the result for clocks that
        // agree.
        std::optional<double> offset;
    };
    const Case cases[] = {
        {Kind::Lottery, kLastResultLottery,
         R"([{"ServerTime":"2026-12-24 10:03:30","drawtimeFULL":"2026-12-24 10:00"}])", 210},
        {Kind::Card16, kLastResults, R"({"api_result":[{"ServerTime":"2026-12-24 09:59:50"}]})",
         -10},
        {Kind::FootballGame, kLastResultFootball, R"([{"ServerTime":"2026-12-24 10:00:00"}])", 0},
        // A reply without a readable time leaves what was known.
        {Kind::Lottery, kLastResultLottery, R"([{"ServerTime":"soon"}])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Clears what the previous case stored; otherwise the unreadable time "soon" would leave
        // the 0 of the case before it and not the expected empty value.
        state.clockOffsetSeconds.reset();
        GameServer server(timed, c.kind);
        start(server, c.call);
        answer(c.body);
        ASSERT_TRUE(ended);
        EXPECT_EQ(state.clockOffsetSeconds, c.offset);
    }
}

// The comparison is exact in case and length: "false", "FALSE" and "False " with a trailing space
// all count as saved. So does a reply with an empty or missing Status, which means that tightening
// the check would change how such replies are treated.
TEST(GameProtocolTest, OnlyTheExactFalseRefusesATicket) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"Status":"False"})", false}, {R"({"Status":"false"})", true},
        {R"({"Status":"FALSE"})", true},  {R"({"Status":"True"})", true},
        {R"({"Status":""})", true},       {R"({"Balance":5})", true},
        {R"({"Status":"False "})", true},
    };
    for (const auto& [body, saved] : cases) {
        SCOPED_TRACE(body);
        const auto reply = mapReply<resultInfo>(body);
        // The reply is an optional and is dereferenced next, so a body that could not be mapped
        // has to stop the test here.
        ASSERT_TRUE(reply);
        EXPECT_EQ(ticketSaved(*reply), saved);
    }
}

TEST(GameProtocolTest, WinningsRoundHalfToEven) {
    const std::pair<float, float> cases[] = {
        {2.5f, 2.f},   {3.5f, 4.f},
        {-2.5f, -2.f}, {-3.5f, -4.f},
        {0.5f, 0.f},   {1.5f, 2.f},
        {12.5f, 12.f}, {2.4f, 2.f},
        {2.6f, 3.f},   {-2.6f, -3.f},
        {7.f, 7.f},    {0.f, 0.f},
        {1e9f, 1e9f},  {8388609.f, 8388609.f},
    };
    // 8388609 is 2^23 + 1, where neighbouring floats are 1 apart. Adding 0.5 in float arithmetic
    // would already give 8388610, so the row catches rounding done by adding a half and cutting
    // off.
    for (const auto& [win, winnings] : cases) {
        SCOPED_TRACE(win);
        EXPECT_EQ(roundHalfToEven(win), winnings);
    }
}

// Commas are dropped before the text is read, so "1,2" becomes 12 and ",1,5," becomes 15. Outer
// spaces and a minus sign are accepted. The whole remaining text must be a number: "12a" and "1.5"
// give nothing rather than 12 or 1, as do "," with no digits left and 99999999999, which does not
// fit an int.
TEST(GameProtocolTest, ResultTextsReadAsWholeNumbers) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1,2", 12},
        {"7", 7},
        {"0", 0},
        {",1,5,", 15},
        {" 12 ", 12},
        {"-3", -3},
        {"", std::nullopt},
        {",", std::nullopt},
        {"x", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(resultNumber(text), number);
    }
    // The Horse Game reads its result without taking commas out.
    EXPECT_EQ(parseWholeNumber("1,2"), std::nullopt);
    // Doubled commas go as well, so no empty piece is left between the digits.
    EXPECT_EQ(withoutCommas("1,2,,3"), "123");
}

// Positions count from zero: "ABCD15XY" has "15" there and gives 15, and "000007" has "07" and
// gives 7. A comma counts as a character, so "AB,C09" gives 9. A text of five characters is too
// short, and "X1" is no number; both give an empty optional instead of an index.
TEST(GameProtocolTest, WinningIndexIsCharactersFourAndFive) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"000007", 7},           {"ABCD15XY", 15},   {"AB,C09", 9},
        {"00000", std::nullopt}, {"", std::nullopt}, {"0000X1", std::nullopt},
    };
    for (const auto& [result, index] : cases) {
        SCOPED_TRACE(result);
        EXPECT_EQ(winningIndex(result), index);
    }
}

}  // namespace
}  // namespace dd
