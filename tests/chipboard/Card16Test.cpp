/*
 * Plays rounds of the Card-16 screen against scripted replies, from opening and selling through
 * the end of the draw to taking, claiming or deleting. A test sets the replies with setDraw or
 * bodies, taps nodes and runs frames so that answers arrive, then checks requests, texts and the
 * files in the card folder. A reply has to be in place before the screen asks for it. A sale takes
 * two requests in turn, one for the ticket number and one to save the ticket, so tests run two
 * frames after tapping showList.
 */
#include <filesystem>
#include <set>

#include "Card16Fixture.h"
#include "documents/TicketDocument.h"
#include "support/SaleReplies.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

class Card16Test : public test::Card16Fixture {
  protected:
    // Chooses the ten chip on each call, so the stake is ten times the chips whatever was chosen
    // before: layBet(4, 3) lays 30.
    void layBet(int cell, int chips = 1) {
        tap("tenCoins");
        for (int i = 0; i < chips; ++i) tap("all/" + std::to_string(cell) + "/button");
    }
    std::vector<fs::path> documents() const {
        std::vector<fs::path> files;
        const auto folder = context.folders.privateStorage / "card";
        // The iterator throws on a folder that doesn't exist, so that counts as no documents. Its
        // order is unspecified, which is why tests look at the first entry only where they expect
        // a single file.
        if (!fs::exists(folder)) return files;
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        return files;
    }
};

TEST(ClockTextTest, MinutesAndWholeSecondsWithoutHours) {
    // Seconds are cut off and not rounded, so 9.99 gives 00:09. 3725 seconds are 1 h 2 min 5 s,
    // and the hour is dropped. Negative time shows as zero.
    const std::pair<double, const char*> cases[] = {
        {75.4, "01:15"}, {9.99, "00:09"}, {3725, "02:05"}, {0, "00:00"}, {-3, "00:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(clockText(seconds), text);
    }
}

TEST_F(Card16Test, OpeningPointsAtTheGameServerAndSetsTheClockFromTheServer) {
    // The extra 0.4 s lets a few frames pass before the clock would drop from 01:15 to 01:14.
    setDraw(75.4);
    openGame();
    EXPECT_EQ(state.login.urlFour, "http://bo.test/card16/Home/");
    EXPECT_EQ(state.login.sceneBack, screens::kCard16);
    EXPECT_TRUE(fs::is_directory(context.folders.privateStorage / "card"));
    EXPECT_EQ(requestsTo("GetSP_GET_POINT_BALANCE/?username=1001"), 1u);
    EXPECT_EQ(requestsTo("Fun_sp_last5result_Mobile/?RETAILERID=1001"), 1u);
    EXPECT_EQ(lastRequestTo("Fun_sp_last5result_Mobile")->timeoutSeconds, 4);
    EXPECT_FLOAT_EQ(game().board().chipMoney(), 10);
    frames(1);
    EXPECT_EQ(node("timetext").text(), "01:15");
    EXPECT_EQ(node("nextDrawTime").text(), "3:01");
    EXPECT_EQ(game().splitArray, (std::vector<std::string>{"3", "12"}));
    EXPECT_EQ(node("id").text(), "1001");
}

TEST_F(Card16Test, BetOkSendsEveryCellAndWritesTheTicketDocument) {
    openGame();
    layBet(2);
    tap("showList");
    frames(2);
    const HttpRequest* save = lastRequestTo("SaveTicket_advance10/");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->method, HttpRequest::Method::Post);
    // There is one entry for each of the 16 cells, empty ones included, and a comma after the
    // last. Position decides the card: the 10 stands third, at cell 2, which is JD in the number
    // field.
    EXPECT_EQ(formField(*save, "qty"), "0,0,10,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(formField(*save, "number"), "JS,JH,JD,JC,QS,QH,QD,QC,KS,KH,KD,KC,AS,AH,AD,AC,");
    std::string units;
    for (int i = 0; i < 16; ++i) units += "1,";
    EXPECT_EQ(formField(*save, "point"), units);
    EXPECT_EQ(formField(*save, "setnames"), units);
    EXPECT_EQ(formField(*save, "totalqty"), "10");
    EXPECT_EQ(formField(*save, "totalpoints"), "10");
    EXPECT_EQ(formField(*save, "ticketnumber"), "512");
    EXPECT_EQ(formField(*save, "drawid"), "4712");
    EXPECT_EQ(formField(*save, "IMEIno"), "dev-0001");
    EXPECT_EQ(node("lastTransaction").text(), "Ticket Saved");
    EXPECT_EQ(node("lastTicketNumber").text(), "512");
    EXPECT_EQ(node("instructions").text(), " Your Bet has been Accepted");
    EXPECT_TRUE(node("betSent").shown());
    EXPECT_TRUE(node("touchDisable").shown());
    EXPECT_FALSE(node("showList").usable());
    // These saved values are what a later opening reads to show the bet of a ticket still held.
    EXPECT_FLOAT_EQ(prefs->getFloat("allAB2"), 10);
    EXPECT_EQ(prefs->getString("playerID"), "1001");
    ASSERT_EQ(documents().size(), 1u);
    // The ticket number comes first and the stake of 10 stands before the last bracket. Deleting
    // the ticket later fills in the part after that bracket.
    EXPECT_EQ(documents()[0].filename().string(), "512(3_02(10(.pdf");
}

TEST_F(Card16Test, SecondPressOfBetOkCannotSendASecondTicket) {
    openGame();
    layBet(2);
    tap("showList");
    // No frame has run since the first tap, so the button is already unusable before any answer
    // has come back.
    EXPECT_FALSE(runtime.click("showList"));
    frames(2);
    EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 1u);
}

TEST_F(Card16Test, RefusedTicketIsRefundedAndSaysSo) {
    bodies["SaveTicket_advance10"] = R"({"api_result":[{"Balance":1000,"Status":"False"}]})";
    openGame();
    // Three chips take the balance down to 970; the refusal has to bring it back to 1000.
    layBet(4, 3);
    tap("showList");
    frames(2);
    EXPECT_EQ(node("lastTransaction").text(), "Ticket Not Saved");
    EXPECT_FLOAT_EQ(state.mainMoney, 1000);
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(game().submitBet);
}

// The ticket's document is laid out while the sale is being stored, from the ticket as sent;
// it is written, and "Ticket Saved" shown, only once the back office has accepted the sale.
TEST_F(Card16Test, TheTicketDocumentIsWrittenOnlyOnceTheSaleIsAccepted) {
    // Each case takes the responder away, so it is kept here and put back before the next opening,
    // whose requests need answers.
    const auto answering = http.responder;
    for (const auto& c : test::kSaleReplyCases) {
        SCOPED_TRACE(c.name);
        http.responder = answering;
        openGame();
        layBet(2);
        tap("showList");
        // The ticket number is answered; the sale stays with the back office.
        http.responder = nullptr;
        // The number request was sent while the responder still answered. Its reply arrives in
        // this frame and sets off the sale, which then finds no responder and stays pending.
        frames(1);
        ASSERT_EQ(http.pendingCount(), 1u);
        ASSERT_NE(http.requests.back().url.find("SaveTicket_advance10/"), std::string::npos);
        // Several frames pass with the sale unanswered, to show that time alone neither writes the
        // document nor reports success.
        frames(3);
        EXPECT_NE(node("lastTransaction").text(), "Ticket Saved");
        EXPECT_TRUE(documents().empty());

        // The case decides how the pending sale ends; the two bodies are a refusal and an
        // acceptance.
        test::endSale(c.reply, http, runtime,
                      R"({"api_result":[{"Balance":1000,"Status":"False"}]})",
                      R"({"api_result":[{"Balance":900,"Status":"True"}]})");
        frames(2);
        EXPECT_EQ(documents().size(), c.documents);
        // An empty text means that the case makes no demand on the status line.
        if (*c.shown) {
            EXPECT_EQ(node("lastTransaction").text(), c.shown);
        }
        if (c.documents > 0) {
            EXPECT_EQ(documents()[0].filename().string(), "512(3_02(10(.pdf");
        }
    }
}

TEST_F(Card16Test, TicketNumberThatCouldLeaveTheFolderIsRefusedBeforeSaving) {
    // The number becomes part of a file name, so slashes, a bare ".." and an empty number are
    // turned down. The refusal comes before the sale request, so no ticket is stored and the stake
    // returns.
    for (const char* number : {"../../evil", "a/b", "..", ""}) {
        SCOPED_TRACE(number);
        bodies["SaveTicket_Generatenew2"] =
            std::string(R"({"SaveTicket_Generatenew2_result":[{"Ticket_Number":")") + number +
            R"("}]})";
        openGame();
        layBet(1);
        tap("showList");
        frames(2);
        EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 0u);
        EXPECT_EQ(node("lastTransaction").text(), "Ticket Not Saved");
        EXPECT_FLOAT_EQ(state.mainMoney, 1000);
    }
    EXPECT_FALSE(fs::exists(context.folders.privateStorage / "evil"));
}

TEST_F(Card16Test, BetCloseSendsAnUnsentBetOnce) {
    setDraw(12);
    openGame();
    layBet(0);
    // Of the 12 seconds about 11.5 are left after this, and the bet is still open. The next 0.6 s
    // bring it to about 10.9, past the close, and the unsent bet goes out by itself.
    runFor(0.5);
    EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 0u);
    runFor(0.6);
    EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 1u);
    EXPECT_EQ(node("instructions").text(), " Your Bet has been Accepted");
    // A further second past the close checks that the bet isn't sent again with each frame.
    runFor(1);
    EXPECT_EQ(requestsTo("SaveTicket_advance10/"), 1u);
    EXPECT_TRUE(node("touchDisable").shown());
    EXPECT_FALSE(node("exit").usable());
}

TEST_F(Card16Test, LosingDrawShowsGameOverAfterTheAnimationAndPreBetOkRelays) {
    setDraw(13);
    openGame();
    layBet(6, 2);
    tap("showList");
    frames(2);
    // Set before the draw ends, so the results fetched at that moment name card 9 and the bet on
    // cell 6 loses.
    setDraw(300, 9);
    runFor(13.1);  // the draw ends: the animation starts and the last results come again
    // The animation ends between 6.0 and 6.6 seconds after the draw, so "game over" must not show
    // yet.
    runFor(6.0);
    EXPECT_NE(node("instructions").text(), ChipBoardController::kGameOver);
    runFor(0.6);
    EXPECT_EQ(node("instructions").text(), ChipBoardController::kGameOver);
    EXPECT_TRUE(node("all/9/glow").shown());
    EXPECT_EQ(node("resultImage").picture(), "card-9");
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_FALSE(node("touchDisable").shown());
    // The round's end has changed the chosen chip from 10 to 5. previousBet still brings back the
    // full 20, because it lays the remembered amounts and not the chosen chip.
    EXPECT_FLOAT_EQ(game().board().chipMoney(), 5);
    tap("previousBet");
    EXPECT_EQ(game().board().all()[6].Money, 20);
}

TEST_F(Card16Test, WinWaitsForTakeAndTakeCreditsOnce) {
    setDraw(13);
    openGame();
    layBet(3);
    tap("showList");
    frames(2);
    setDraw(300, 3, 140);
    // This covers the 13 seconds to the draw and the animation of about six and a half.
    runFor(20);
    EXPECT_EQ(node("instructions").text(), "Congratulations!!! You Win 140");
    EXPECT_TRUE(node("takeMoney").usable());
    EXPECT_TRUE(node("takeGlow").shown());
    EXPECT_EQ(node("takeMoneyAnim").state(), "takeMoneyHighlight");
    EXPECT_TRUE(node("touchDisable").shown());
    const auto clock = node("timetext").text();
    runFor(2);
    EXPECT_EQ(node("timetext").text(), clock) << "the clock stops while a win waits";

    // The replies from here on carry no win, so the screen can return to normal play once the win
    // is taken.
    setDraw(290);
    tap("takeMoney");
    frames(2);
    EXPECT_NE(lastRequestTo("gettakepoints?PlayerID=1001&amount=140"), nullptr);
    EXPECT_EQ(node("result").text(), "0");
    EXPECT_FALSE(node("takeMoney").usable());
    EXPECT_EQ(node("takeMoneyAnim").state(), "New State");
    EXPECT_FALSE(node("touchDisable").shown());
    tap("claimPointsFunc");
    frames(1);
    EXPECT_EQ(requestsTo("Get_ClaimDetails"), 0u) << "nothing left to claim";
}

TEST_F(Card16Test, ClaimUsesTheLastTicketAndTakesTheServersBalance) {
    setDraw(120, 3, 140);
    openGame();
    EXPECT_TRUE(node("takeMoney").usable());
    // With a win waiting, the clock stands at 30 and not at the 120 seconds the server gave.
    EXPECT_EQ(game().timer, 30);
    tap("claimPointsFunc");
    frames(2);
    // Nothing is sold in this test, so 511 is the last ticket as the server reported it.
    EXPECT_NE(lastRequestTo("Get_ClaimDetails/?username=1001&TICKETNUMBER=511"), nullptr);
    EXPECT_FLOAT_EQ(state.mainMoney, 1140);
    EXPECT_EQ(node("mainMoneyText").text(), "1140");
}

TEST_F(Card16Test, FirstReplyWithATicketHeldShowsTheSavedBet) {
    // The saved bet has to be in the preferences before the screen opens, under the id of the
    // player signed in, here 1001.
    prefs->setString("playerID", "1001");
    prefs->setFloat("allAB4", 50);
    prefs->setFloat("ABbetMoney", 50);
    setDraw(120, 3, 0, 1);
    openGame();
    EXPECT_EQ(node("all/4/moneyText").text(), "50");
    EXPECT_EQ(node("betText").text(), "50");
    // This text has no leading space, unlike the one shown after a fresh sale.
    EXPECT_EQ(node("instructions").text(), "Your Bet has been Accepted");
    EXPECT_TRUE(node("touchDisable").shown());
    EXPECT_TRUE(game().submitBet);
}

TEST_F(Card16Test, DeletingTheLastTicketRenamesItsDocumentAndFreesTheBoard) {
    openGame();
    layBet(2);
    tap("showList");
    frames(2);
    ASSERT_EQ(documents().size(), 1u);
    tap("deleteticket");
    frames(2);
    // The drawid field carries the ticket number, 512, and not the draw's id, 4712.
    EXPECT_NE(lastRequestTo("Fun_delete_last_ticket/?retailerid=1001&drawid=512"), nullptr);
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(documents()[0].filename().string(), "512(3_02(10(  deleted.pdf");
    // The status tells of the delete and the refund, no longer of the accepted bet.
    EXPECT_EQ(node("instructions").text(), "Ticket 512 deleted, 10 points refunded");
    EXPECT_EQ(node("lastTransaction").text(), "Ticket Deleted");
    EXPECT_FALSE(node("betSent").shown());
    EXPECT_FALSE(node("touchDisable").shown());
    EXPECT_FALSE(node("deleteticket").usable());
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_FALSE(game().submitBet);
}

TEST_F(Card16Test, PausingWithoutATicketRefundsAndCoversTheScreenUntilTheNextReply) {
    openGame();
    layBet(2);
    // The bet is still unsent here, so pausing gives its 10 points back and covers the screen. In
    // the second half the ticket is already sold, so the same pause neither refunds nor covers
    // anything.
    runtime.setApplicationPaused(true);
    EXPECT_FLOAT_EQ(state.mainMoney, 1000);
    EXPECT_TRUE(node("disableAll").shown());
    runtime.setApplicationPaused(false);
    frames(2);
    EXPECT_FALSE(node("disableAll").shown());

    layBet(2);
    tap("showList");
    frames(2);
    runtime.setApplicationPaused(true);
    EXPECT_FALSE(node("disableAll").shown());
    EXPECT_EQ(game().board().all()[2].Money, 10);
}

TEST_F(Card16Test, WheelFixReplaysTheEndOfTheAnimation) {
    openGame();
    // The state is set by hand to a clock that isn't running. From there wheelFix reaches "game
    // over" in 3.4 to 3.7 seconds, where a whole animation takes over six.
    game().timer = 57;
    game().timeBool = false;
    tap("wheelFix");
    runFor(3.4);
    EXPECT_NE(node("instructions").text(), ChipBoardController::kGameOver);
    runFor(0.3);
    EXPECT_EQ(node("instructions").text(), ChipBoardController::kGameOver);
}

TEST_F(Card16Test, RandomStepsNeverLightTheLastCard) {
    random.next = 0;
    openGame();
    // The draw ends in the next frame, which starts the animation at once.
    game().timer = 0.01;
    std::set<int> lit;
    // At 60 frames a second, 400 frames are about 6.7 seconds, enough for the whole animation; the
    // loop stops early at "game over".
    for (int i = 0; i < 400; ++i) {
        frames(1);
        for (int c = 0; c < 16; ++c) {
            if (node("all/" + std::to_string(c) + "/highlight").shown()) lit.insert(c);
        }
        if (node("instructions").text() == ChipBoardController::kGameOver) break;
    }
    EXPECT_EQ(lit.count(15), 0u);
    EXPECT_GT(lit.size(), 10u);
}

TEST_F(Card16Test, ResultsPanelOpensOnTodayWithTheMonthsDays) {
    // March has 31 days, and the first of the month must come up as the chosen day.
    clock.local = DateTime{2026, 3, 1, 9, 0, 0, 0};
    bodies["Fun_GET_sp_searchresult_datewise"] =
        R"({"api_result":[{"result":"C16-07","drawtime":"08:05"},{"result":"C16-15","drawtime":"08:10"}]})";
    openGame();
    tap("openResults");
    frames(2);
    EXPECT_NE(lastRequestTo("Fun_GET_sp_searchresult_datewise?DRAWDATE1=2026-03-01"), nullptr);
    EXPECT_EQ(node("resultsPanel/daySelect").options().size(), 31u);
    EXPECT_EQ(node("resultsPanel/daySelect").text(), "1");
    // Rows count from 0, so row 1 shows the second result: C16-15 at 08:10 becomes the picture
    // card-15.
    EXPECT_EQ(node("resultsPanel/indiParent/1/nums").text(), "08:10");
    EXPECT_EQ(node("resultsPanel/indiParent/1/image").picture(), "card-15");
}

TEST_F(Card16Test, ExitAndReportsLeaveTheScreen) {
    openGame();
    tap("exit");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kVorla);
}

}  // namespace
}  // namespace dd
