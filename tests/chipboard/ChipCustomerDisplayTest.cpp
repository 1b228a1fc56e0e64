/*
 * Opens chip-board games and compares what the customer display shows with the game screen's own
 * nodes and with the scripted replies. The probe reads the display by path, while taps, replies
 * and hand-stepped frames drive the game. Frames run between an action and the reading of its
 * effect, so that replies and display can catch up. The football and horse tests set the clock
 * almost to zero instead of waiting for the draw.
 */
#include "Card16Fixture.h"
#include "chipboard/ChipBoardController.h"
#include "shell/allval.h"
#include "support/CustomerDisplayProbe.h"

namespace dd {
namespace {

// The customer display over a chip-board game: what it shows is what the game's screen shows.
class ChipCustomerDisplayTest : public test::Card16Fixture {
  protected:
    test::CustomerDisplayProbe shown{runtime, state};
};

TEST_F(ChipCustomerDisplayTest, FollowsTheCellsTheStakeAndTheSale) {
    openGame();
    frames(1);
    EXPECT_EQ(shown("view").text(), "chipboard");
    EXPECT_EQ(shown("game").text(), "Card-16");
    EXPECT_EQ(shown("drawClock").text(), node("timetext").text());
    EXPECT_EQ(shown("resultPicture").picture(), node("resultImage").picture());
    EXPECT_FALSE(shown("resultPicture").picture().empty());
    EXPECT_EQ(shown("presentation").text(), "");

    // Two ten-point chips on cell 2 and one on cell 9 make rows of 20 and 10, and a stake of 30.
    tap("tenCoins");
    tap("all/2/button");
    tap("all/2/button");
    tap("all/9/button");
    frames(1);
    // Rows count the cells that hold a bet, not the chips: three taps make two rows. The assert
    // ends the test before it reads rows that are not there.
    ASSERT_EQ(shown("bet").rowCount(), 2u);
    EXPECT_EQ(shown("bet/0/name").text(), node("all/2/button").text());
    EXPECT_EQ(shown("bet/0/amount").text(), "20");
    EXPECT_EQ(shown("bet/1/name").text(), node("all/9/button").text());
    EXPECT_EQ(shown("bet/1/amount").text(), "10");
    EXPECT_EQ(shown("stake").text(), "30");
    EXPECT_FALSE(shown("sale").shown());

    tap("showList");
    frames(2);
    ASSERT_EQ(node("lastTransaction").text(), "Ticket Saved");
    EXPECT_TRUE(shown("sale").shown());
    EXPECT_EQ(shown("sale/ticketNumber").text(), "512");
}

TEST_F(ChipCustomerDisplayTest, ShowsTheWinOfTheDrawOrOfACheckedTicket) {
    struct Case {
        const char* what;
        float drawWin;
        std::string narration;
        std::string winnings;
    };
    // The ticket reply carries WINAMOUNT 55 in every case, so the narration decides whether 55 is
    // shown. The draw's own win of 140 shows even though the checked ticket lost.
    const Case cases[] = {
        {"nothing won", 0, "YOU LOSE", ""},
        {"the last draw won", 140, "YOU LOSE", "140"},
        {"a checked ticket won", 0, "YOU WIN,7", "55"},
        {"a claimed ticket is no win", 0, "ALREADY CLAIMED,paid", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setDraw(120, 3, c.drawWin);
        bodies["Get_TICKETDETAILS"] = R"({"Get_TICKETDETAILS_Result":[{"NARRATION":")" +
                                      c.narration + R"(","WINAMOUNT":55}]})";
        openGame();
        runtime.type("abinfo/scanNum", "90412");
        tap("abinfo/scanfunc");
        frames(2);
        EXPECT_EQ(shown("winnings").text(), c.winnings);
    }
}

// The kick of the Football Game runs from bet close on; the display says so while it runs.
TEST_F(ChipCustomerDisplayTest, FootballKickIsShownWhileItRuns) {
    // The Football Game's server answers in bare lists, its last draw 5 minutes before the next.
    const auto lastDraw = [this](double secondsLeft, const std::string& result) {
        bodies["Fun_sp_lastresult"] =
            R"([{"DrawID":"1234","result":")" + result + R"(","drawtime":"09:55",)" +
            R"("drawtime1":"9:55 AM","drawtimeFULL":")" +
            format(clock.local.addSeconds(secondsLeft - 300), "yyyy-MM-dd HH:mm:ss") +
            R"(","winningval":0,"drawstatus":0}])";
    };
    bodies["GetSP_GET_POINT_BALANCE"] = R"([{"BALANCE_POINTS":1000}])";
    lastDraw(120, "7");
    open(screens::kFootballGame);
    frames(1);
    EXPECT_EQ(shown("game").text(), "Football Game");
    EXPECT_EQ(shown("presentation").text(), "");
    // The reference belongs to the screen open now; after a reload it would have to be fetched
    // again.
    auto& football = static_cast<ChipBoardController&>(*runtime.currentScreen());
    football.timer = 0.01;
    frames(2);
    // The reply that comes in after bet close starts the kick, so the new result has to be
    // scripted before the clock runs out again.
    lastDraw(299, "9");
    football.timer = 0.01;
    frames(1);
    frames(1, 1e-6);
    frames(1);
    ASSERT_EQ(node("kickObj/anim").state(), "kick");
    EXPECT_EQ(shown("presentation").text(), "kick");
}

TEST_F(ChipCustomerDisplayTest, HorseRaceIsShownWhileItRuns) {
    // The last-ticket holder lives from sign-in on.
    open(screens::kVorla);
    runtime.currentScreen()->addObject(std::make_unique<allval>(runtime));
    frames(1);
    open(screens::kHorseGame);
    frames(1);
    EXPECT_EQ(shown("game").text(), "Horse Game");
    EXPECT_EQ(shown("presentation").text(), "");
    tap("tenCoins");
    tap("all/7/button");
    tap("showList");
    frames(3);
    // The reply at the end of the clock names the winner, so horse 7 is scripted before the timer
    // is cut short.
    setDraw(300, 7);
    static_cast<ChipBoardController&>(*runtime.currentScreen()).timer = 0.01;
    frames(2);
    ASSERT_TRUE(node("horseScene").shown());
    EXPECT_EQ(shown("presentation").text(), "race");
}

}  // namespace
}  // namespace dd
