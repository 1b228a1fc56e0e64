/*
 * Plays the Football Game against scripted replies, from the opening of a draw through bet, save,
 * bet close, kick and claim. The server's reply describes the last draw, and the game works out
 * the open one from it, so setLastDraw() has to run before the screen opens or asks again. Tests
 * then lay chips by tapping and move the clock by writing the controller's timer. Balance and
 * saved bets live outside the screen, in the shared state and the prefs, and carry over from one
 * opened screen to the next within a test.
 */
#include "ScriptedGameFixture.h"
#include "chipboard/mainLogicATwo3.h"
#include "presentations/kickStart.h"

namespace dd {
namespace {

// The replies are bare lists or single objects, without the named result that envelopedServer()
// wraps around its lists.
class FootballGameTest : public test::ScriptedGameFixture {
  protected:
    // The balances fit a start of 1000: 985 is what a stake of 15 leaves, and 1220 is 1000 plus a
    // win of 220. A test with another stake that reads the balance after a save scripts its own
    // reply.
    FootballGameTest() {
        bodies["GetSP_GET_POINT_BALANCE"] = R"([{"BALANCE_POINTS":1000}])";
        setLastDraw(120);
        bodies["SaveTicket_Generatenew2"] = R"({"TicketNumber":"48291337"})";
        bodies["SaveTicket_advance10"] = R"({"Balance":985,"Status":"True"})";
        bodies["Fun_sp_update_ticket"] = R"([{"Status":"True","Balance":1220}])";
        bodies["gettakepoints"] = R"([{"Result":true}])";
        bodies["Fun_delete_last_ticket"] = R"([{"Message":"ok","Balance":1000}])";
    }

    // The open draw closes `secondsLeft` from the device's now: the last draw was 5 minutes
    // before that.
    void setLastDraw(double secondsLeft, const std::string& result = "7", float win = 0,
                     int drawstatus = 0) {
        // With 120 s left the last draw lies 180 s back, and five minutes after it is 120 s ahead.
        // The time is taken from the clock at the call and written in whole seconds, so a later
        // change of clock.local needs a new call.
        const DateTime last = clock.local.addSeconds(secondsLeft - 300);
        bodies["Fun_sp_lastresult"] =
            R"([{"DrawID":"1234","result":")" + result + R"(","drawtime":")" +
            format(last, "HH:mm") + R"(","drawtime1":"9:55 AM","drawtimeFULL":")" +
            format(last, "yyyy-MM-dd HH:mm:ss") + R"(","winningval":)" + std::to_string(win) +
            R"(,"drawstatus":)" + std::to_string(drawstatus) +
            R"(},{"DrawID":"1233","result":"1,1","drawtime":"09:50","drawtime1":"9:50 AM"}])";
    }
    // The cast is unchecked and holds only while the Football Game is the current screen. Call it
    // afresh after a reload, as the screen object is then another one.
    mainLogicATwo3& game() { return static_cast<mainLogicATwo3&>(*runtime.currentScreen()); }
    // The one frame lets the first replies in: draw id, result and last draws can be read as soon
    // as this returns.
    void openGame() {
        open(screens::kFootballGame);
        frames(1);
    }
    // The five-point chip is chosen first, so the stake is five times the taps: layBet(4, 3) puts
    // 15 on cell 4.
    void layBet(int cell, int chips = 1) {
        tap("fiveCoins");
        for (int i = 0; i < chips; ++i) tap("all/" + std::to_string(cell) + "/button");
    }
    // The tiny step handles the key while leaving the clock practically where it was, which
    // matters close to a time limit.
    void press(KeyCode key) {
        runtime.keyDown(Key::of(key));
        frames(1, 1e-6);
    }
};

TEST_F(FootballGameTest, TheOpenDrawIsTheLastOnePlusOneFiveMinutesLater) {
    setLastDraw(75.4);
    clock.local = {2026, 12, 23, 22, 58, 44, 600};
    // Scripted again because the clock has moved: 22:58:44.6 plus 75.4 s is 23:00:00, which puts
    // the last draw at 22:55:00 with no fraction lost.
    setLastDraw(75.4);
    openGame();
    EXPECT_EQ(state.login.urlFour, "http://bo.test/football/Home/");
    EXPECT_EQ(state.login.sceneBack, screens::kFootballGame);
    EXPECT_EQ(node("id").text(), "1001");
    EXPECT_EQ(node("camAnim").state(), "camAfter");
    EXPECT_EQ(game().currentdrawid, "1235");
    EXPECT_EQ(game().datetime3, "23:00");
    EXPECT_EQ(node("nextDrawTime").text(), "11:00");
    frames(1, 1e-6);
    EXPECT_EQ(node("timetext").text(), "01:15");
    EXPECT_EQ(game().splitArray[0], "22:55  7");
    // The older row's result comes as "1,1" and is listed without its comma.
    EXPECT_EQ(game().splitArray[1], "09:50  11");
    layBet(4, 3);
    tap("showList");
    frames(3);
    const HttpRequest& saved = *lastRequestTo("SaveTicket_advance10");
    EXPECT_EQ(formField(saved, "drawid"), "1235");
    EXPECT_EQ(formField(saved, "drawtime"), "23:00");
    // Twelve quantities, one for each cell from 0 and each followed by a comma; three chips of
    // five on cell 4 give 15 in the fifth place.
    EXPECT_EQ(formField(saved, "qty"), "0,0,0,0,15,0,0,0,0,0,0,0,");
    EXPECT_EQ(node("mainMoneyText").text(), "985") << "the save reply's balance is shown";
    EXPECT_EQ(node("lastTransaction").text(), "Ticket Saved");
    // The bet is stored by cell as text, and Fbet holds the total. A cell without chips reads as
    // empty, not as "0".
    EXPECT_EQ(prefs->getString("F4"), "15");
    EXPECT_EQ(prefs->getString("F3"), "");
    EXPECT_EQ(prefs->getString("Fbet"), "15");
}

TEST_F(FootballGameTest, BetCloseRefundsTheUnsentBet) {
    openGame();
    layBet(2, 4);
    EXPECT_FLOAT_EQ(state.mainMoney, 980);
    // The next frame takes the clock from just above 10 s to below it.
    game().timer = 10.01;
    frames(1);
    EXPECT_FLOAT_EQ(state.mainMoney, 1000) << "the refund comes at 10 s, not before";
    EXPECT_EQ(requestsTo("SaveTicket_advance10"), 0u);
    EXPECT_EQ(node("mainMoneyText").text(), "1000");
    EXPECT_EQ(node("instructions").text(), "Bet Time Over");
    EXPECT_FALSE(node("deleteticket").usable());
}

TEST_F(FootballGameTest, F6SendsAndF7CancelsOnlyWhileMoreThanElevenSecondsAreLeft) {
    struct Case {
        const char* name;
        double left;
        KeyCode key;
        std::size_t sent;
        float balance;
    };
    // The limit lies between 11.5 and 10.5 s. In the second case the balance stays at 985 because
    // the bet is still on the board: it is neither sent nor refunded before 10 s. F7 gives the 15
    // back.
    const Case cases[] = {
        {"F6 with 11.5 s", 11.5, KeyCode::F6, 1, 985},
        {"F6 with 10.5 s", 10.5, KeyCode::F6, 0, 985},
        {"F7 with 30 s", 30, KeyCode::F7, 0, 1000},
    };
    // Half a second past the minute, so the draw times (whole seconds) leave exactly c.left.
    clock.local = {2026, 12, 23, 10, 0, 0, 500};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up over the cases, so the count has to start from none each time.
        http.requests.clear();
        // The clock stands at 10:00:00.5, so 11.5 s more is 10:00:12 and 10.5 s more is 10:00:11,
        // both whole seconds.
        setLastDraw(c.left);
        openGame();
        frames(1, 1e-6);
        layBet(0, 3);
        press(c.key);
        frames(3, 1e-6);
        EXPECT_EQ(requestsTo("SaveTicket_advance10"), c.sent);
        EXPECT_FLOAT_EQ(state.mainMoney, c.balance);
        // The balance outlives the screen; without this the next case would start from what this
        // one left.
        state.mainMoney = 1000;
    }
}

TEST_F(FootballGameTest, TheKickGoesToTheDrawnNumberAndTheScreenReloadsAfterTheGoal) {
    struct Case {
        const char* name;
        std::string result;
        bool lightEndsOnResult;
    };
    // Cells run from 0 to 11, so 9 can stay lit while 40 has no cell to end on.
    const Case cases[] = {{"a goal number", "9", true},
                          {"a result outside the cells", "40", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLastDraw(120);
        openGame();
        game().timer = 0.01;
        frames(2);
        EXPECT_EQ(node("camAnim").state(), "camAnim");
        // Scripted before the second run-out, whose reply starts the kick with this result.
        setLastDraw(299, c.result);
        game().timer = 0.01;
        frames(1);
        frames(1, 1e-6);
        // A marker on the present screen: the reload goes to the same build index, so only the
        // loss of this text proves that it happened.
        node("instructions").setText("kicked");
        EXPECT_EQ(node("kickObj/anim").state(), "kick") << "the reply after bet close kicks";
        // The running light: 30 warm-up steps, then on to the result (or one more round).
        runFor(5.0);
        const int number = std::stoi(c.result);
        for (int cell = 0; cell < 12; ++cell) {
            const bool lit = c.lightEndsOnResult && cell == number;
            EXPECT_EQ(node("all/" + std::to_string(cell) + "/highlight").shown(), lit) << cell;
        }
        EXPECT_FALSE(node("touchDisable").shown()) << "the light's end frees the board";
        runFor(6.0);
        EXPECT_NE(node("instructions").text(), "kicked") << "the kick reloads the screen";
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kFootballGame);
    }
}

TEST_F(FootballGameTest, TheClaimCreditsWhatTheServerSaysAndLeavesTheDrawFlags) {
    // The fraction is dropped on the way: a win of 220.5 is shown and claimed as 220.
    setLastDraw(200, "7", 220.5f);
    openGame();
    EXPECT_FALSE(game().timeBool) << "the win waits";
    EXPECT_EQ(node("result").text(), "220");
    tap("claimPointsFunc");
    frames(1);
    const HttpRequest& claim = *lastRequestTo("Fun_sp_update_ticket");
    EXPECT_NE(claim.url.find("winval=220&retailerid=1001"), std::string::npos) << claim.url;
    EXPECT_FLOAT_EQ(state.mainMoney, 1220);
    EXPECT_EQ(node("result").text(), "0");
    EXPECT_FALSE(node("takeMoney").usable());
    EXPECT_TRUE(game().timeBool);
    EXPECT_TRUE(game().submitBet) << "the reload after the next kick resets it";
    EXPECT_EQ(node("tickSound").state(), "play") << "the clock restarts with its tick";
}

TEST_F(FootballGameTest, WinCheckLeavesTakeExitAndPictureToTheReload) {
    openGame();
    // Switched off beforehand, so that a win check which enabled the button would be noticed.
    node("exit").setUsable(false);
    game().remMoney = 110;
    tap("winCheck");
    EXPECT_FALSE(node("takeMoney").usable());
    EXPECT_FALSE(node("exit").usable());
    EXPECT_EQ(node("resultImage").picture(), "football-7") << "only the first reply's picture";
    EXPECT_EQ(node("tickSound").state(), "stop");
    EXPECT_TRUE(node("previousBet").shown());
    EXPECT_FALSE(node("previousBet").usable());
}

TEST_F(FootballGameTest, AHeldTicketShowsTheSavedBetTexts) {
    // The saved bet has to be in the prefs before the screen opens, since the first reply, with
    // drawstatus 1, brings it back to the board.
    prefs->setString("F5", "25");
    prefs->setString("Fbet", "25");
    setLastDraw(200, "7", 0, 1);
    openGame();
    EXPECT_EQ(node("all/5/moneyText").text(), "25");
    EXPECT_EQ(node("betText").text(), "25");
    EXPECT_TRUE(node("touchDisable").shown());
    EXPECT_TRUE(game().submitBet);
}

TEST_F(FootballGameTest, GroupButtonsNeedFiftyPointsAndARefusedTicketReopensTheBoard) {
    openGame();
    // The four chips of this group cost only 20, which 45 would cover; the button is refused by
    // the limit of fifty, not by the price.
    state.mainMoney = 45;
    tap("fiveCoins");
    tap("multatwo/0/button");
    EXPECT_EQ(node("betText").text(), "0");
    state.mainMoney = 1000;
    tap("multatwo/0/button");
    EXPECT_EQ(node("betText").text(), "20");
    // The colour adds three chips, 15 in all. Cell 1 belongs to both groups and so reaches 10, and
    // cancelling the colour takes it back to 5.
    tap("colorButtonsone/1/numsBalance");
    EXPECT_EQ(node("betText").text(), "35");
    EXPECT_EQ(node("all/1/moneyText").text(), "10");
    EXPECT_EQ(node("all/5/moneyText").text(), "5");
    tap("colorButtonsone/1/cancelbalance");
    EXPECT_EQ(node("betText").text(), "20") << "the colour's chips come back";
    EXPECT_EQ(node("all/1/moneyText").text(), "5");
    EXPECT_EQ(node("all/5/moneyText").text(), "");
    EXPECT_FLOAT_EQ(state.mainMoney, 980);
    tap("colorButtonsone/1/numsBalance");

    // The stake is 35 again, which leaves 965. The refused ticket gives the 35 back, hence 1000
    // and not the reply's balance.
    bodies["SaveTicket_advance10"] = R"({"Balance":965,"Status":"False"})";
    tap("showList");
    frames(3);
    EXPECT_EQ(node("lastTransaction").text(), "Ticket Not Saved");
    EXPECT_FLOAT_EQ(state.mainMoney, 1000);
    EXPECT_FALSE(node("touchDisable").shown()) << "betting is still open";
    EXPECT_FALSE(game().submitBet);
}

TEST_F(FootballGameTest, TheWinningNumberBlinksBetweenRedAndGreen) {
    openGame();
    game().board().startBlink(6);
    // At 0.1 the colour is halfway: red has dropped from ff to 80 and green has risen from 00 to
    // 80.
    const std::pair<double, const char*> cases[] = {{0, "#ff0000"}, {0.1, "#808000"}};
    for (const auto& [time, colour] : cases) {
        SCOPED_TRACE(time);
        game().board().updateBlinkers(time);
        EXPECT_EQ(node("all/6/glow").color(), colour);
    }
}

}  // namespace
}  // namespace dd
