/*
 * Compares the customer display with the lottery screen it follows: the game's title, clock,
 * stake, bet rows, sale outcome and hockey kick. The tests act on the game screen, step frames,
 * and then read the display through a probe over the same runtime and state. Expected values come
 * mainly from the game's own nodes.
 */
#include "apiMainFixture.h"
#include "support/CustomerDisplayProbe.h"

namespace dd {
namespace {

// The customer display over a lottery screen: what it shows is what the board shows.
class LotteryCustomerDisplayTest : public test::apiMainFixture {
  protected:
    test::CustomerDisplayProbe shown{runtime, state};
};

TEST_F(LotteryCustomerDisplayTest, FollowsTheBoardItsBetAndTheSaleOfEitherEdition) {
    for (const auto& [index, title] :
         {std::pair{screens::kVorla, "Vorla"}, std::pair{screens::kHockey, "Hockey"}}) {
        SCOPED_TRACE(title);
        setDraw(120);
        openGame(index);
        frames(1);
        EXPECT_EQ(shown("view").text(), "lottery");
        EXPECT_EQ(shown("game").text(), title);
        EXPECT_EQ(shown("bet").rowCount(), 0u);
        EXPECT_FALSE(shown("sale").shown());

        click("oneCoins");
        click("allTarget/7/button");
        click("allTarget/7/button");
        // The display is compared after a frame has run with the new bet.
        frames(1);
        EXPECT_EQ(shown("drawClock").text(), node("timetext").text());
        EXPECT_FALSE(shown("drawClock").text().empty());
        EXPECT_EQ(shown("stake").text(), node("betDoubleText").text());
        // Rules out a match in which both sides merely show an empty stake.
        EXPECT_NE(shown("stake").text(), "0");
        ASSERT_EQ(shown("bet").rowCount(), 1u);
        EXPECT_EQ(shown("bet/0/name").text(), node("allTarget/7/nameText").text());
        EXPECT_EQ(shown("bet/0/amount").text(), node("allTarget/7/qty").text());
        // Two presses with the one coin give quantity 2 in a single row.
        EXPECT_EQ(shown("bet/0/amount").text(), "2");
        EXPECT_FALSE(shown("sale").shown());

        click("showList");
        // A sale is two requests in turn, the number and then the save, and each frame brings in
        // one reply.
        frames(2);
        ASSERT_EQ(node("ticketNumPrint").text(), "Ticket Saved");
        EXPECT_TRUE(shown("sale").shown());
        EXPECT_EQ(shown("sale/saleText").text(), "Ticket Saved");
        EXPECT_EQ(shown("sale/ticketNumber").text(), "7001");
        // The sale's words stay the retailer's: nothing on the screen moved for the display.
        EXPECT_EQ(node("betSent/betSentText").text(), "Ticket Saved");
    }
}

TEST_F(LotteryCustomerDisplayTest, HockeyKickIsShownWhileItRuns) {
    setDraw(1);
    openGame(screens::kHockey);
    frames(1);
    EXPECT_EQ(shown("presentation").text(), "");
    runFor(1.1);
    // The one-second draw has ended, so the server's next reply must already show a new draw; 3.2
    // seconds outlasts hockey's three-second pause before asking.
    setDraw(299, 0, 0, "000777");
    runFor(3.2);
    ASSERT_TRUE(node("camTwo").shown());
    EXPECT_EQ(shown("presentation").text(), "kick");
}

TEST_F(LotteryCustomerDisplayTest, OffTheGamesItShowsNothingOfTheLastGame) {
    runtime.registerScreen(screens::kLogin, "Login", [](Runtime& r) {
        return std::make_unique<Screen>(r, "Login", screens::kLogin);
    });
    openGame(screens::kVorla);
    click("oneCoins");
    click("allTarget/7/button");
    frames(1);
    // Proves there was a bet on display, so the zero rows after leaving mean it was removed.
    ASSERT_EQ(shown("bet").rowCount(), 1u);
    open(screens::kLogin);
    frames(1);
    EXPECT_EQ(shown("view").text(), "idle");
    EXPECT_EQ(shown("game").text(), "");
    EXPECT_EQ(shown("bet").rowCount(), 0u);
    EXPECT_FALSE(shown("sale").shown());
}

}  // namespace
}  // namespace dd
