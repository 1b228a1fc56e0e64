/*
 * Plays the part of the horse and football terminals against a back office running in the test
 * process. A typical test asks for a ticket number over HTTP, posts a sale form, lets the draw
 * close on a chosen result, then reads the result, claim or ticket replies. The helpers turn
 * replies into parsed JSON, while the clock, engine and storage the server works on stay in the
 * test's hands, so draws close without waiting and balances are read straight from storage. A
 * football sale first has to fetch the last result, because its form is worked out from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "TestHttpClient.h"
#include "TestInstants.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/draws/GameCatalog.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using nlohmann::json;
using std::chrono::seconds;
using test::TestHttpClient;

using test::kForm;
using test::kStart;

// Joins count copies of the item, each followed by a comma, the last one included: "1" three times
// gives "1,1,1,". The forms' cell and quantity lists end in a comma the same way.
std::string repeated(const std::string& item, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += item + ',';
    return text;
}

// The Horse Game (enveloped, Card-16's calls on its own cells) and Football Game (bare lists,
// plain objects, the open draw named through the last one) roles against a real back office.
class HorseFootballHttpTest : public ::testing::Test {
  protected:
    // Retailers are stored before the server starts, and the settings are complete before the back
    // office is built from them. The client comes last because it needs the port of the started
    // server.
    void SetUp() override {
        storage.addAgent("AG7");
        // The two balances, 10000 and 500, are the starting points the tests' sums count from.
        for (const auto& [id, points] : {std::pair{"1001", 10000}, std::pair{"2002", 500}}) {
            ASSERT_EQ(storage.addRetailer({id, "AG7", hasher.hash("pw"), points}),
                      Storage::AddOutcome::Added);
        }
        settings.hashCost = PasswordHasher::minimum();
        // A zone with no offset lets the tests compare draw times as fixed text such as "14:05".
        settings.zone = TimeZone::fixed(seconds(0));
        settings.openingHours.alwaysOpen = true;
        // closeWith relies on the result it sets being the one the draw gets.
        settings.draws.allowTestResults = true;
        backOffice = std::make_unique<BackOffice>(storage, clock, settings, accessLog);
        backOffice->start();
        connection = std::make_unique<TestHttpClient>(backOffice->port());
        // Both retailers sign in through the card16 role, and no test signs in again before
        // calling the horse or football role.
        for (const char* id : {"1001", "2002"}) {
            connection->get(TestHttpClient::signInTarget("card16", id, "pw"));
        }
    }

    // The client is dropped before the server it is connected to stops.
    void TearDown() override {
        connection.reset();
        backOffice->stop();
    }

    // A wrong status is recorded and the helper goes on to parse; a body that is not JSON makes
    // the parse throw, which fails the test as well.
    json get(const std::string& role, const std::string& target) {
        const auto response = connection->get("/" + role + "/Home/" + target);
        EXPECT_EQ(response.status, 200u) << target;
        return json::parse(response.body);
    }
    json save(const std::string& role, const std::string& body) {
        const auto response =
            connection->post("/" + role + "/Home/SaveTicket_advance10/", kForm, body);
        EXPECT_EQ(response.status, 200u);
        return json::parse(response.body);
    }

    // A Football Game ticket as its terminal builds it from the last result.
    std::string footballForm(const std::string& retailer, const std::string& number, int cell,
                             int amount, const std::string& drawtime = {}) {
        const json last = get("football", "Fun_sp_lastresult/?RETAILERID=" + retailer).at(0);
        // One slot for each of F0 to F11, with cell as a zero-based index that must stay below 12.
        // Only that slot is filled, so both totals in the form equal amount: cell 4 with 10 gives
        // "0,0,0,0,10,0,0,0,0,0,0,0,".
        std::vector<std::string> qty(12, "0");
        qty[static_cast<std::size_t>(cell)] = std::to_string(amount);
        std::string amounts;
        for (const auto& q : qty) amounts += q + ',';
        const std::string cells = "F0,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,";
        // drawtimeFULL plus 5 minutes, "HH:mm": the full time ends in "HH:mm:ss".
        std::string closes = drawtime;
        // A caller's own drawtime goes into the form unchanged, which is how a test sends a wrong
        // or malformed time.
        if (closes.empty()) {
            const std::string full = last["drawtimeFULL"];
            // In "2026-12-23 14:00:00" the hour starts at character 11 and the minute at 14, so 14
            // * 60 + 0 + 5 = 845 minutes, printed as 14:05. The % 24 below turns 23:55 plus five
            // minutes into 00:00, not 24:00.
            const int minute =
                std::stoi(full.substr(11, 2)) * 60 + std::stoi(full.substr(14, 2)) + 5;
            char text[8];
            std::snprintf(text, sizeof text, "%02d:%02d", (minute / 60) % 24, minute % 60);
            closes = text;
        }
        // The id arrives as text and is "0" before any draw has closed, which makes the open draw
        // 1. It is worked out even when the caller gives a drawtime, so such a form is wrong in
        // its time alone.
        const std::string drawid =
            std::to_string(std::stoll(last["DrawID"].get<std::string>()) + 1);
        return "drawtime=" + TestHttpClient::encode(closes) + "&drawid=" + drawid +
               "&retailerid=" + retailer + "&ticketnumber=" + number +
               "&totalqty=" + std::to_string(amount) + "&totalpoints=" + std::to_string(amount) +
               "&number=" + TestHttpClient::encode(cells) +
               "&qty=" + TestHttpClient::encode(amounts) +
               "&point=" + TestHttpClient::encode(repeated("1", 12)) +
               "&numbers1=" + TestHttpClient::encode(cells) +
               "&setnames=" + TestHttpClient::encode(repeated("1", 12)) + "&IMEIno=dev-1";
    }
    std::string footballNumber(const std::string& retailer) {
        return get("football", "SaveTicket_Generatenew2/?username=" + retailer +
                                   "&usercode=" + retailer)["TicketNumber"];
    }

    // Reads the open draw first, since its closing time says how far to move the clock, and sets
    // the result before that moment is reached. The clock then lands exactly on the close, and
    // catchUp runs the engine in the calling thread, so the next request can expect the result.
    // Tickets for the draw must be saved before this call.
    void closeWith(const std::string& game, int result) {
        const auto open = backOffice->engine().openDraw(game);
        storage.draws().setTestResult(game, result);
        clock.advance(seconds(open.closes) - clock.now().time_since_epoch());
        backOffice->engine().catchUp();
    }
    // An unknown retailer gives -1, which matches none of the balances the tests expect.
    std::int64_t balance(const std::string& id) { return storage.balance(id).value_or(-1); }

    // Members are built in this order and destroyed in reverse: the database needs the folder,
    // opened needs the database and the clock, and storage refers to what opened owns. The back
    // office and the client come last, so they are gone before the storage, clock and log they
    // use.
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

// Results count cells from zero, so the stake in the fourth slot, H4, wins on result 3. It pays
// nine times: 10000 - 1500 = 8500, and the claim adds 13500 to reach 22000.
TEST_F(HorseFootballHttpTest, TheHorseRoleSellsAndSettlesHorsesInEnvelopes) {
    const json state = get("horse", "Fun_sp_last5result_Mobile/?RETAILERID=1001")["api_result"][0];
    EXPECT_EQ(state["CURRENTDRAWTIME"], "2026-12-23 14:05:00");
    const std::string number = get(
        "horse",
        "SaveTicket_Generatenew2/?username=1001&usercode=1001")["SaveTicket_Generatenew2_result"][0]
                                                               ["Ticket_Number"];
    const std::string cells = "H1,H2,H3,H4,H5,H6,H7,H8,H9,H10,";
    // A horse takes more than Card-16's per-cell limit: up to its running cap.
    const std::string body =
        "drawtime=" + TestHttpClient::encode(state["CURRENTDRAWTIME"].get<std::string>()) +
        "&drawid=" + state["CURRENTDRAWID"].get<std::string>() +
        "&retailerid=1001&ticketnumber=" + number +
        "&totalqty=1500&totalpoints=1500&number=" + cells +
        "&qty=0,0,0,1500,0,0,0,0,0,0,&point=" + repeated("1", 10) + "&numbers1=" + cells +
        "&setnames=" + repeated("1", 10) + "&IMEIno=dev-1";
    EXPECT_EQ(save("horse", body)["api_result"][0]["Status"], "True");
    EXPECT_EQ(balance("1001"), 8500);

    closeWith("horse", 3);
    const json after = get("horse", "Fun_sp_last5result_Mobile/?RETAILERID=1001")["api_result"][0];
    EXPECT_EQ(after["RESULT"], "3");
    EXPECT_EQ(after["winamoiunt"], 1500 * 9);
    EXPECT_EQ(after["lastticketnuber"], number);
    const json claim = get("horse", "Get_ClaimDetails/?username=1001&TICKETNUMBER=" + number);
    EXPECT_EQ(claim["Get_ClaimDetails_Result"][0]["BALANCE_POINTS"], 8500 + 13500);
    const json day = get("horse", "Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-12-23");
    ASSERT_EQ(day["api_result"].size(), 1u);
    // The prefix "HRS-" takes characters 0 to 3, leaving the two-digit result at 4 and 5.
    EXPECT_EQ(day["api_result"][0]["result"], "HRS-03");
    EXPECT_EQ(day["api_result"][0]["NARRATION"], "H4");
}

TEST_F(HorseFootballHttpTest, TheFootballLastResultNamesTheOpenDrawThroughTheLastOne) {
    const json before = get("football", "Fun_sp_lastresult/?RETAILERID=1001");
    ASSERT_TRUE(before.is_array());
    // No draw has closed yet, but the reply still gives id 0 and the time 14:00, so adding one and
    // five minutes leads to the open draw of 14:05.
    EXPECT_EQ(before[0]["DrawID"], "0");
    EXPECT_EQ(before[0]["drawtimeFULL"], "2026-12-23 14:00:00");

    closeWith("football", 11);
    const json after = get("football", "Fun_sp_lastresult/?RETAILERID=1001");
    EXPECT_EQ(after[0]["result"], "11");
    EXPECT_EQ(after[0]["drawtime"], "14:05");
    EXPECT_EQ(after[0]["drawtime1"], "2:05 PM");
    // The open draw closes at 14:10: the terminal adds five minutes.
    EXPECT_EQ(after[0]["drawtimeFULL"], "2026-12-23 14:05:00");
}

TEST_F(HorseFootballHttpTest, AFootballTicketIsSavedOnTheOpenDrawOnlyAndAnsweredPlain) {
    struct Case {
        const char* name;
        std::string drawtime;
        int amount;
        bool saved;
    };
    // The saved case must stay last: the cases share one retailer, and each refused one expects
    // the untouched 10000. The stake of 1000 is well within that balance, so it is the cell limit
    // that refuses it.
    const std::vector<Case> cases = {
        {"a later draw's time", "14:10", 10, false},
        {"not a time", "2pm", 10, false},
        {"at the per-cell limit", "", 1000, false},
        {"the open draw", "", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json reply =
            save("football", footballForm("1001", footballNumber("1001"), 4, c.amount, c.drawtime));
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply["Status"], c.saved ? "True" : "False");
        EXPECT_EQ(reply["Balance"], c.saved ? 9990 : 10000);
    }
}

// A stake of 20 pays eleven times, 220, so the claim must answer 10200 although winval asks for
// 999999. The second claim sends the right amount and is still refused, with the balance
// unchanged.
TEST_F(HorseFootballHttpTest, TheFootballClaimPaysTheComputedWinWhateverWinvalSays) {
    const std::string number = footballNumber("1001");
    ASSERT_EQ(save("football", footballForm("1001", number, 7, 20))["Status"], "True");
    closeWith("football", 7);
    EXPECT_EQ(get("football", "Fun_sp_lastresult/?RETAILERID=1001")[0]["winningval"], 220);
    const json claim = get("football", "Fun_sp_update_ticket/?winval=999999&retailerid=1001");
    ASSERT_TRUE(claim.is_array());
    EXPECT_EQ(claim[0]["Balance"], 10000 - 20 + 220);
    const json again = get("football", "Fun_sp_update_ticket/?winval=220&retailerid=1001");
    EXPECT_EQ(again[0]["Status"], "False");
    EXPECT_EQ(balance("1001"), 10200);
}

TEST_F(HorseFootballHttpTest, FootballTicketDetailsAnswerInTheGamesMessages) {
    const std::string won = footballNumber("1001");
    ASSERT_EQ(save("football", footballForm("1001", won, 2, 10))["Status"], "True");
    const std::string pending = won;
    const auto details = [&](const std::string& number, const std::string& retailer) {
        return get("football",
                   "fun_get_ticketdetails?ticketnumber=" + number + "&retailerid=" + retailer)
            .at(0);
    };
    // The same ticket gets different answers depending on who asks and when: its own retailer is
    // told to wait for the result, another retailer is turned away.
    EXPECT_EQ(details(pending, "1001")["Message"], "Result not declared yet.");
    EXPECT_EQ(details(won, "2002")["Message"], "Invalid Counter.");
    EXPECT_EQ(details("123", "1001")["Message"], "Invalid Ticket.");
    closeWith("football", 2);
    const json win = details(won, "1001");
    // An unclaimed win has no Message at all, only the cell and the points, 10 * 11 = 110.
    EXPECT_FALSE(win.contains("Message"));
    EXPECT_EQ(win["number"], "2");
    EXPECT_EQ(win["winningpoints"], 110);
    get("football", "gettakepoints?PlayerID=1001&amount=110");
    EXPECT_EQ(details(won, "1001")["Message"], "Ticket is already Claimed.");

    // The first draw has closed, so these two tickets belong to the next one. The one to be
    // cancelled is sold second, making it the retailer's last ticket when the delete call names
    // it; that call carries the ticket number in its drawid field.
    const std::string lost = footballNumber("1001");
    ASSERT_EQ(save("football", footballForm("1001", lost, 3, 10))["Status"], "True");
    const std::string cancelled = footballNumber("1001");
    ASSERT_EQ(save("football", footballForm("1001", cancelled, 3, 10))["Status"], "True");
    const json deleted =
        get("football", "Fun_delete_last_ticket/?retailerid=1001&drawid=" + cancelled);
    ASSERT_TRUE(deleted.is_array());
    // Asked while the draw is still open, so the cancellation is reported ahead of the missing
    // result.
    EXPECT_EQ(details(cancelled, "1001")["Message"], "Ticket is Cancelled.");
    closeWith("football", 9);
    EXPECT_EQ(details(lost, "1001")["Message"], "No Winning.");
}

TEST_F(HorseFootballHttpTest, BothRolesAreListedWithTheirCellsPayoutsAndDrawPeriods) {
    for (const auto& [role, cells] : {std::pair{"horse", 10u}, std::pair{"football", 12u}}) {
        SCOPED_TRACE(role);
        const auto* game = GameCatalog::find(role);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->cells.size(), cells);
        EXPECT_EQ(game->resultPrefix.size(), 4u) << "the terminal reads characters 4 and 5";
    }
    // The Football Game's terminal names its draws by hour and minute.
    EXPECT_EQ(GameCatalog::football().drawPeriod(seconds(30)), seconds(60));
    EXPECT_EQ(GameCatalog::football().drawPeriod(seconds(150)), seconds(180));
    EXPECT_EQ(GameCatalog::horse().drawPeriod(seconds(30)), seconds(30));
}

}  // namespace
}  // namespace dd::backoffice
