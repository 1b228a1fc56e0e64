/*
 * Drives the account panel through clicks and typed text and checks its rows, its requests and the
 * shared balance. Opening the panel loads a received and a sent list, picking a pending row stores
 * its id, and a decision or a transfer then sends a request whose reply updates the state and
 * reloads lists. The replies come from a table that a test changes before it acts. Requests pile
 * up over a test, so the expected counts include the two made on opening.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/menuPanel.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

constexpr const char* kNoRecord =
    R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[{"id":"","RCDT":"","memberid":"","memberid1":"",)"
    R"("POINTSALLOTTED":0,"Status":"","Message":"No Record Found"}]})";
// The sent list carries its points as text and the received list as a number, so even the two
// empty answers need different bodies.
constexpr const char* kSentNoRecord =
    R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[{"id":"","RCDT":"","memberid":"","memberid1":"",)"
    R"("POINTSALLOTTED":"","Status":"","Message":"No Record Found"}]})";

// A game screen with the account panel on it, as every game screen has, and the answers of a
// back office keyed by endpoint name.
class AccountPanelTest : public test::ShellFixture {
  protected:
    static constexpr int kGame = 5;

    AccountPanelTest() {
        registerHomeStandIn();
        // This runs again whenever the game screen is opened, and replaces the panel with one
        // built on the new screen's tasks and nodes.
        runtime.registerScreen(kGame, "Card16", [this](Runtime& r) {
            auto screen = std::make_unique<Screen>(r, "Card16", kGame);
            panel = std::make_unique<menuPanel>(context, screen->tasks(), screen->root());
            return screen;
        });
        state.login.logedId = "1001";
        state.login.sponsorId = "AG7";
        state.mainMoney = 500.f;
        replies["credit"] = kNoRecord;
        replies["debit"] = kSentNoRecord;
        // The first key found in the URL picks the body. The search is case-sensitive, so the key
        // credit matches TRANSTYPE=credit but not the CREDIT in the endpoint's name.
        http.responder = [this](const HttpRequest& request) {
            for (const auto& [part, body] : replies) {
                if (request.url.find(part) != std::string::npos)
                    return HttpResponse{true, 200, body, {}};
            }
            // A URL without a matching key counts as a transport failure, so erasing a key is how
            // a test makes a server unreachable.
            return HttpResponse{false, 0, {}, "no route"};
        };
    }

    // The panel is a member here and would be destroyed before the inherited runtime. Moving to
    // the login screen first takes down the game screen, with its tasks and buttons, while the
    // panel still exists.
    ~AccountPanelTest() override {
        runtime.openScreen(screens::kLogin);
        runtime.applyPendingScreen();
    }

    void openPanel() {
        open(kGame);
        runtime.click("accountPanel");
        frames(2);
    }
    std::size_t requestsContaining(std::string_view part) const {
        std::size_t count = 0;
        for (const auto& request : http.requests)
            count += request.url.find(part) != std::string::npos;
        return count;
    }
    // Rows are addressed by their position in the list, counted from 0, and not by the id of the
    // transfer.
    Node& row(const char* list, std::size_t index) {
        return node(std::string("menuPanel/") + list + "/" + std::to_string(index));
    }

    std::map<std::string, std::string> replies;
    std::unique_ptr<menuPanel> panel;
};

TEST_F(AccountPanelTest, ShowingThePanelLoadsBothListsFromTheCard16ServerWhateverUrlFourHolds) {
    // The login state points at another game's server, which the panel must ignore in favour of
    // the card16 address.
    state.login.urlFour = context.bases.horse;
    state.mainMoney = 12.5f;
    openPanel();
    EXPECT_EQ(node("menuPanel/sponsorID").text(), "AG7");
    EXPECT_EQ(node("menuPanel/balance").text(), "12.5");
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[0].url,
              context.bases.card16 + "get_POINT_LIST_CREDIT_DEBIT?userid=1001&TRANSTYPE=credit");
    EXPECT_EQ(http.requests[1].url,
              context.bases.card16 + "get_POINT_LIST_CREDIT_DEBIT?userid=1001&TRANSTYPE=debit");
    EXPECT_EQ(node("menuPanel/recievePanel").rowCount(), 0u) << "No Record Found shows no row";
    EXPECT_EQ(node("menuPanel/sentPanel").rowCount(), 1u) << "the sent list has no such test";
    runtime.click("menuPanel/refresh");
    frames(2);
    // Two requests came from opening the panel and two more from the refresh.
    EXPECT_EQ(http.requests.size(), 4u);
    EXPECT_EQ(node("menuPanel/sentPanel").rowCount(), 1u) << "rows are rebuilt, not added";
}

TEST_F(AccountPanelTest, RowsShowTheirTransferAndOnlyPendingOnesCanBePicked) {
    replies["credit"] =
        R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[)"
        R"({"id":"7","RCDT":"2026-12-23 09:00:00","POINTSALLOTTED":12.6,"Status":"PENDING","Message":""},)"
        R"({"id":"6","RCDT":"2026-12-22 09:00:00","POINTSALLOTTED":40,"Status":"ACCEPTED","Message":""}]})";
    replies["debit"] =
        R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[)"
        R"({"id":"9","RCDT":"  2026-12-23 08:00:00 ","POINTSALLOTTED":"12.6","Status":"PENDING","Message":""}]})";
    state.mainMoney = 13.f;
    openPanel();
    EXPECT_EQ(node("menuPanel/balance").text(), "13");
    // The received amount is a number and is shown rounded to a whole one, so 12.6 reads 13.
    EXPECT_EQ(row("recievePanel", 0).find("amount")->text(), "13");
    EXPECT_EQ(row("recievePanel", 0).find("memberId")->text(), "PENDING");
    EXPECT_EQ(row("recievePanel", 0).find("time")->text(), "2026-12-23 09:00:00");
    EXPECT_TRUE(row("recievePanel", 0).find("button")->usable());
    EXPECT_FALSE(row("recievePanel", 1).find("button")->usable());
    EXPECT_EQ(row("sentPanel", 0).find("amount")->text(), "12.6") << "as received";
    // The spaces around the received time are trimmed before it is shown.
    EXPECT_EQ(row("sentPanel", 0).find("time")->text(), "2026-12-23 08:00:00");
    EXPECT_EQ(row("sentPanel", 0).find("memberId1")->text(), "PENDING");
    runtime.click("menuPanel/sentPanel/0/button");
    EXPECT_EQ(panel->id, "9");
    runtime.click("menuPanel/recievePanel/0/button");
    // Both lists share one picked id, so the later pick replaces the 9 from the sent list.
    EXPECT_EQ(panel->id, "7");
}

TEST_F(AccountPanelTest, ADecisionSendsTheButtonsCodeAndOnSuccessTakesTheBalance) {
    replies["credit"] =
        R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[{"id":"7","RCDT":"x","POINTSALLOTTED":100,)"
        R"("Status":"PENDING","Message":""}]})";
    replies["Get_POINTS_ACCEPT_REJECT"] =
        R"({"get_insert_points_Result":[{"SPRESULT":"Operation Success","BALANCE":612.5}]})";
    openPanel();
    // The decision buttons are named by the code they send, so this one puts ACCEPT_REJECTID=1
    // into the request.
    runtime.click("menuPanel/1");
    frames(2);
    EXPECT_EQ(requestsContaining("Get_POINTS_ACCEPT_REJECT"), 0u) << "no row picked";

    runtime.click("menuPanel/recievePanel/0/button");
    runtime.click("menuPanel/1");
    // The touch blocker has to appear with the click itself, before a frame runs, or a second
    // press could send the decision twice.
    EXPECT_TRUE(node("menuPanel/disableTouch").shown());
    frames(2);
    // The requests at 0 and 1 are the list loads from opening the panel, which makes the decision
    // the third.
    EXPECT_EQ(http.requests[2].url, context.bases.card16 +
                                        "Get_POINTS_ACCEPT_REJECT?ACCEPT_REJECTID=1"
                                        "&USERNAME=1001&ID=7");
    // The balance is taken from the reply and not worked out: 500 plus the 100 of the row would
    // give 600.
    EXPECT_FLOAT_EQ(state.mainMoney, 612.5f);
    EXPECT_EQ(node("menuPanel/balance").text(), "612.5");
    EXPECT_EQ(node("menuPanel/response").text(), "Operation Success");
    EXPECT_EQ(panel->id, "");
    EXPECT_FALSE(node("menuPanel/disableTouch").shown());
    EXPECT_EQ(requestsContaining("TRANSTYPE"), 4u) << "both lists reloaded";
}

TEST_F(AccountPanelTest, ARefusedDecisionKeepsTheRowAndTheBalance) {
    replies["credit"] =
        R"({"get_POINT_LIST_CREDIT_DEBIT_Result":[{"id":"7","RCDT":"x","POINTSALLOTTED":100,)"
        R"("Status":"PENDING","Message":""}]})";
    // The reply to a refusal carries a balance of 0, which must not overwrite the 500 held in the
    // state.
    replies["Get_POINTS_ACCEPT_REJECT"] =
        R"({"get_insert_points_Result":[{"SPRESULT":"Transfer Already Decided","BALANCE":0}]})";
    openPanel();
    runtime.click("menuPanel/recievePanel/0/button");
    runtime.click("menuPanel/2");
    frames(2);
    EXPECT_TRUE(loggedLine("pointsNotRefunded"));
    EXPECT_FLOAT_EQ(state.mainMoney, 500.f);
    EXPECT_EQ(panel->id, "7") << "pressing again reuses the row";
    EXPECT_FALSE(node("menuPanel/disableTouch").shown());
    // A refusal reloads both lists as well, two requests on top of the two from opening.
    EXPECT_EQ(requestsContaining("TRANSTYPE"), 4u);

    // This body maps without error but holds no row to read a result from.
    replies["Get_POINTS_ACCEPT_REJECT"] = R"({"get_insert_points_Result":[]})";
    runtime.click("menuPanel/3");
    frames(2);
    EXPECT_FALSE(node("menuPanel/disableTouch").shown()) << "a reply without a row unblocks too";
}

TEST_F(AccountPanelTest, SendingToTheAgentNeedsAWholeNumberTheBalanceCovers) {
    replies["get_insert_points"] =
        R"({"get_insert_points_Result":[{"Status":true,"Message":"Points Inserted","Balance":0}]})";
    openPanel();
    // With 500 in the account, 501 is one too many, and a sign, a fraction or a leading space is
    // enough to turn the text down.
    for (const char* typed : {"", "1.5", "abc", "-5", "501", " 5"}) {
        SCOPED_TRACE(typed);
        runtime.type("menuPanel/points", typed);
        runtime.click("menuPanel/transferPoints");
        frames(2);
        EXPECT_EQ(node("menuPanel/response").text(), "") << "nothing is shown";
    }
    EXPECT_EQ(requestsContaining("get_insert_points"), 0u);
    // The whole balance may be sent, since the limit includes 500 itself.
    runtime.type("menuPanel/points", "500");
    runtime.click("menuPanel/transferPoints");
    frames(2);
    EXPECT_EQ(requestsContaining(context.bases.card16 +
                                 "get_insert_points?fromid=1001&toid=AG7&points=500"),
              1u);
    EXPECT_FLOAT_EQ(state.mainMoney, 0.f);
    EXPECT_EQ(node("menuPanel/balance").text(), "0");
    EXPECT_EQ(node("menuPanel/points").text(), "");
    EXPECT_EQ(node("menuPanel/response").text(), "Points Inserted");
    EXPECT_EQ(requestsContaining("TRANSTYPE=debit"), 2u) << "the sent list alone reloads";
    EXPECT_EQ(requestsContaining("TRANSTYPE=credit"), 1u);
}

TEST_F(AccountPanelTest, ARefusedSendSaysWhyAndChangesNothingElse) {
    // Here Status decides, and the Message beside it becomes the reason shown to the player.
    replies["get_insert_points"] =
        R"({"get_insert_points_Result":[{"Status":false,"Message":"Insufficient Balance","Balance":500}]})";
    openPanel();
    runtime.type("menuPanel/points", "50");
    runtime.click("menuPanel/transferPoints");
    frames(2);
    EXPECT_TRUE(loggedLine("points not sent"));
    EXPECT_FLOAT_EQ(state.mainMoney, 500.f);
    // The typed amount stays in the field after a refusal, while a successful transfer empties it.
    EXPECT_EQ(node("menuPanel/points").text(), "50");
    EXPECT_EQ(node("menuPanel/response").text(), "Points not sent: Insufficient Balance");
}

TEST_F(AccountPanelTest, AListThatCannotBeReachedReturnsToTheLoginScreenQuietly) {
    // Without this key the credit request fails with no route, while the debit request still gets
    // its answer.
    replies.erase("credit");
    state.login.networkError = "";
    openPanel();
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    // The return is quiet because no error text is left for the login screen; the reason goes to
    // the log alone.
    EXPECT_EQ(state.login.networkError, "");
    EXPECT_TRUE(loggedLine("Errorno route"));
}

TEST_F(AccountPanelTest, NavigationButtonsOpenReportsTheLastGameResultsAndTheLoginScreen) {
    struct Case {
        const char* button;
        // The build index that panelClose returns to. The value 0 is the login screen's own index,
        // and LogOut goes there whatever is stored here.
        int sceneBack;
        int opens;
    };
    const Case cases[] = {
        {"menuPanel/report", 0, screens::kReports},
        {"menuPanel/panelClose", 0, screens::kLogin},
        {"menuPanel/panelClose", screens::kVorla, screens::kVorla},
        {"menuPanel/LogOut", screens::kVorla, screens::kLogin},
        {"menuPanel/ResultsHistory", 0, screens::kResultsHistory},
    };
    state.login.password = "pw";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        state.login.sceneBack = c.sceneBack;
        // The click of the previous case left the game screen, so it is opened anew for each
        // button.
        openPanel();
        runtime.click(c.button);
        frames(1);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), c.opens);
    }
    EXPECT_EQ(state.login.logedId, "1001") << "logging out keeps the login state";
    EXPECT_EQ(state.login.password, "pw");
}

}  // namespace
}  // namespace dd
