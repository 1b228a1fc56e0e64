/*
 * Plays the Horse Game against scripted enveloped replies: laying bets, selling tickets, bet
 * close, the race and the return to a fresh screen. The constructor first opens another screen to
 * create the last-ticket holder, which the game then finds by name and which carries the ticket
 * number across reloads. Draws are scripted with setDraw() before the screen opens or asks again,
 * and tests shorten the wait by writing the timer. Horses are indexed from 0 to 9 in paths and
 * results, while the save request names them H1 to H10.
 */
#include <set>

#include "ScriptedGameFixture.h"
#include "chipboard/mainLogicATwo2.h"
#include "presentations/raceMain.h"
#include "shell/allval.h"

namespace dd {
namespace {

// Twelve digits, so it passes as a real number when the screen restores it; a four-digit one does
// not.
constexpr const char* kTicket = "482913377120";

class HorseGameTest : public test::ScriptedGameFixture {
  protected:
    HorseGameTest() {
        // This has to come first: it scripts ticket 512, which the longer number below then
        // replaces.
        envelopedServer();
        bodies["SaveTicket_Generatenew2"] =
            std::string(R"({"SaveTicket_Generatenew2_result":[{"Ticket_Number":")") + kTicket +
            R"("}]})";
        // The last-ticket holder lives from sign-in on; screen 1 is where resume leaves to.
        open(screens::kVorla);
        runtime.currentScreen()->addObject(std::make_unique<allval>(runtime));
        frames(1);
        runtime.registerScreen(
            1, "Reports", [](Runtime& r) { return std::make_unique<Screen>(r, "Reports", 1); });
    }
    // Unchecked cast that holds only while the Horse Game is open; fetch it again after a reload.
    mainLogicATwo2& game() { return static_cast<mainLogicATwo2&>(*runtime.currentScreen()); }
    // Looked up at each call. The object must exist, since a failed lookup would be dereferenced
    // as null.
    allval& holder() { return *dynamic_cast<allval*>(runtime.findObject("allVal")); }
    void openGame() {
        open(screens::kHorseGame);
        frames(1);
    }
    // Chips are worth ten here, so layBet(2, 3) stakes 30 on index 2.
    void layBet(int horse, int chips = 1) {
        tap("tenCoins");
        for (int i = 0; i < chips; ++i) tap("all/" + std::to_string(horse) + "/button");
    }
    // Runs the clock out, lets the race run and the screen reload.
    void runRace() {
        // On return the race scene is up and the reply has named the winner. Running the race to
        // its end and waiting for the reload is left to the caller.
        game().timer = 0.01;
        frames(2);
    }
};

TEST_F(HorseGameTest, OpeningRestoresTheLastTicketOnlyWhenItIsARealNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"482913", "482913"}, {"4829", ""}, {"", ""}};
    for (const auto& [held, shown] : cases) {
        SCOPED_TRACE(held);
        // Restoring happens on opening, so the number has to be in the holder first.
        holder().laastHorse = held;
        // Another game's screen is entered as the return point, to show that opening this one
        // leaves it alone.
        state.login.sceneBack = screens::kCard16;
        openGame();
        EXPECT_EQ(node("lastTransaction").text(), shown);
        EXPECT_EQ(game().ticketNumprint, shown);
        EXPECT_EQ(state.login.urlFour, "http://bo.test/horse/Home/");
        EXPECT_EQ(state.login.sceneBack, screens::kCard16) << "the Horse Game is no return point";
        EXPECT_FLOAT_EQ(game().board().chipMoney(), 5);
    }
}

TEST_F(HorseGameTest, TheRingFollowsTheLastThreeMinutesOfTheClock) {
    // The fill is the time left over 180 s, capped at 1: 90 s gives 0.5 and 30 s gives one sixth.
    // The tolerance covers the frame that openGame() takes off the clock.
    const std::pair<double, float> cases[] = {{250, 1.f}, {180, 1.f}, {90, 0.5f}, {30, 1.f / 6}};
    for (const auto& [left, fill] : cases) {
        SCOPED_TRACE(left);
        setDraw(left);
        openGame();
        frames(1, 1e-6);
        EXPECT_NEAR(node("fillImage").fill(), fill, 1e-3);
    }
}

TEST_F(HorseGameTest, BetCloseSendsTheUnsentBetAndLocksTheTicketButtons) {
    openGame();
    layBet(2, 3);
    // The clock starts just above 12 s: after one frame the bet is still unsent, and within three
    // more betting has closed and the ticket has been saved.
    game().timer = 12.02;
    frames(1);
    EXPECT_EQ(requestsTo("SaveTicket_advance10"), 0u);
    EXPECT_TRUE(node("deleteticket").usable());
    frames(3);
    EXPECT_EQ(node("instructions").text(), "Bet Time Over");
    EXPECT_FALSE(node("previousBet").usable());
    EXPECT_FALSE(node("exit").usable());
    ASSERT_EQ(requestsTo("SaveTicket_advance10"), 1u);
    const HttpRequest& saved = *lastRequestTo("SaveTicket_advance10");
    // Ten quantities in the order of the names in the next field, so the 30 laid on index 2 stands
    // under H3.
    EXPECT_EQ(formField(saved, "qty"), "0,0,30,0,0,0,0,0,0,0,");
    EXPECT_EQ(formField(saved, "number"), "H1,H2,H3,H4,H5,H6,H7,H8,H9,H10,");
    EXPECT_EQ(node("lastTransaction").text(), kTicket);
    EXPECT_EQ(holder().laastHorse, kTicket);
    EXPECT_FALSE(node("deleteticket").usable()) << "not once betting has closed";
    EXPECT_FLOAT_EQ(prefs->getFloat("allhor2"), 30);
    EXPECT_FLOAT_EQ(prefs->getFloat("horsebetMoney"), 30);
}

TEST_F(HorseGameTest, TheRaceIsWonByTheDrawnHorseAndTheReloadedScreenKeepsTheTicket) {
    struct Case {
        const char* name;
        int result;
    };
    // Result 15 shows that a race whose drawn number matches no horse still finishes and still
    // reloads the screen.
    const Case cases[] = {{"a horse", 7}, {"a result that is no horse", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openGame();
        layBet(7);
        tap("showList");
        frames(3);
        EXPECT_TRUE(node("deleteticket").usable()) << "an accepted ticket can be deleted";
        setDraw(300, c.result);
        runRace();
        EXPECT_TRUE(node("horseScene").shown());
        EXPECT_FALSE(node("UiScene").shown());
        EXPECT_EQ(game().racemain().winner(), c.result) << "the reply named the winner";
        // A marker that the reload wipes out; the build index alone would not tell the new screen
        // from the old one.
        node("instructions").setText("racing");
        const auto& field = game().racemain().field();
        // At most 1800 frames, so a race that never finishes fails the assert below instead of
        // hanging the test.
        for (int frame = 0; frame < 60 * 30 && !field.finished(); ++frame) frames(1);
        ASSERT_TRUE(field.finished());
        // Only 0 to 9 are horses; for 15 there is no particular finisher to expect.
        if (c.result < 10) {
            EXPECT_EQ(field.finisher(), c.result);
        }
        // 2.9 s and then 0.2 s more stand on either side of the 3 s for which the finish is shown.
        runFor(2.9);
        EXPECT_EQ(node("instructions").text(), "racing") << "the finish shows for 3 s";
        runFor(0.2);
        EXPECT_NE(node("instructions").text(), "racing") << "the screen reloads after the race";
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kHorseGame);
        frames(1);
        EXPECT_FALSE(node("horseScene").shown());
        EXPECT_EQ(node("lastTransaction").text(), kTicket);
    }
}

TEST_F(HorseGameTest, ResumingDuringTheRaceWithLittleTimeLeftLeavesForScreenOne) {
    const std::pair<double, int> cases[] = {{25, 1}, {45, screens::kHorseGame}};
    for (const auto& [left, screen] : cases) {
        SCOPED_TRACE(left);
        openGame();
        runRace();
        game().timer = left;
        // No frame runs between setting the timer and resuming, so the screen decides on exactly
        // 25 or 45 s. The screen change only waits as pending until it is applied by hand below.
        runtime.setApplicationPaused(true);
        runtime.setApplicationPaused(false);
        runtime.applyPendingScreen();
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screen);
    }
}

TEST_F(HorseGameTest, AWinReplyWhileAWinWaitsShortensTheClockOnlyBelowFiftyFourSeconds) {
    const std::pair<double, double> cases[] = {{50, 30}, {100, 100}};
    for (const auto& [left, clock] : cases) {
        SCOPED_TRACE(left);
        // The win of 40 is in the first reply, so it is already waiting when the second reply
        // arrives.
        setDraw(200, 3, 40);
        openGame();
        ASSERT_FALSE(game().nextRound) << "the first reply shows the win";
        setDraw(left, 3, 40);
        // Resuming makes the screen ask for the draw again, which brings in the new time left: 50
        // s is cut to 30, while 100 s stays.
        runtime.setApplicationPaused(false);
        frames(1, 1e-6);
        EXPECT_NEAR(game().timer, clock, 1e-3);
    }
}

TEST_F(HorseGameTest, OddEvenAndDoubleLayOnTheirHorses) {
    openGame();
    tap("tenCoins");
    tap("oddButtons");
    // Five horses at ten each make 50. The even ones and one more chip on index 0 bring it to 110,
    // and doubling to 220, with index 0 going from 20 to 40.
    EXPECT_EQ(node("betText").text(), "50");
    tap("evenButtons");
    tap("all/0/button");
    EXPECT_EQ(node("betText").text(), "110");
    tap("doubleAmount");
    EXPECT_EQ(node("betText").text(), "220");
    EXPECT_EQ(node("all/0/moneyText").text(), "40");
    EXPECT_EQ(node("all/1/moneyText").text(), "20");
    EXPECT_FLOAT_EQ(state.mainMoney, 780);
    // Five chips of ten would cost 50, so 40 is too little and nothing is laid.
    state.mainMoney = 40;
    tap("oddButtons");
    EXPECT_EQ(node("betText").text(), "220") << "odd needs five chips' worth of balance";
}

TEST_F(HorseGameTest, TheRandomRunLightsHorsesOnlyAndEndsOnTheResultWithoutAWinCheck) {
    setDraw(120, 9);
    openGame();
    layBet(1);
    std::set<int> lit;
    tap("animresult");
    // Samples the lit number for 6.4 s, one reading each 0.1 s; the set's last element is then the
    // highest number seen.
    for (int step = 0; step < 64; ++step) {
        lit.insert(game().randTwo);
        runFor(0.1);
    }
    EXPECT_LE(*lit.rbegin(), 9);
    runFor(0.3);
    EXPECT_TRUE(node("all/9/highlight").shown());
    EXPECT_TRUE(node("all/9/glow").shown());
    EXPECT_EQ(node("resultImage").picture(), "horse-9");
    EXPECT_EQ(node("betText").text(), "0") << "the board is cleared, no refund";
    // The ten staked on horse 1 stay spent: 1000 less 10.
    EXPECT_FLOAT_EQ(state.mainMoney, 990);
    EXPECT_EQ(node("instructions").text(), "") << "no win check";
}

TEST_F(HorseGameTest, WinCheckTakeAndGlowStopKeepTheHorseGamesButtons) {
    struct Case {
        const char* name;
        float win;
        bool takeUsable;
        const char* tick;
    };
    const Case cases[] = {{"a win", 90, false, "stop"}, {"a loss", 0, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openGame();
        // The win is set by hand because the scripted draw carries none.
        game().remMoney = c.win;
        tap("winCheck");
        EXPECT_EQ(node("takeMoney").usable(), c.takeUsable) << "the win waits for the reply";
        EXPECT_EQ(node("tickSound").state(), c.tick);
        EXPECT_FALSE(node("previousBet").usable());
        EXPECT_EQ(node("previousBet").shown(), c.win > 0) << "a loss with no chip hides it";
    }
    // Goes on with the screen of the last case, the loss, where the button for the previous bet is
    // hidden.
    tap("disableGlow");
    EXPECT_TRUE(node("exit").usable());
    EXPECT_FALSE(node("previousBet").shown());
    game().remMoney = 90;
    node("takeMoney").setUsable(true);  // as the reloaded screen's first reply leaves it
    tap("takeMoney");
    frames(2);
    EXPECT_EQ(node("tickSound").state(), "play");
    EXPECT_TRUE(node("previousBet").usable());
    EXPECT_TRUE(node("previousBet").shown());
}

}  // namespace
}  // namespace dd
