/*
 * Checks how lottery screens are entered and left: the server base set on opening, the switch
 * buttons, the exit chain and the balance shared with the rest of the app. A click only requests a
 * screen, so the tests step a frame before looking at the current one.
 */
#include "apiMainFixture.h"

namespace dd {
namespace {

class LotteryNavigationTest : public test::apiMainFixture {};

TEST_F(LotteryNavigationTest, OpeningPointsTheLotteryBaseAndOffersOnlyBuiltScreens) {
    struct Case {
        int screen;
        const char* base;
        const char* otherEdition;
    };
    const Case cases[] = {{screens::kVorla, "http://bo.test/vorla/Home/", "Hockey"},
                          {screens::kHockey, "http://bo.test/hockey/Home/", "Vorla"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        openGame(c.screen);
        EXPECT_EQ(state.login.url, c.base);
        EXPECT_EQ(state.login.sceneBack, c.screen);
        EXPECT_EQ(node("playerID").text(), "1001");
        EXPECT_TRUE(node(c.otherEdition).shown());
        EXPECT_TRUE(node("Lobby").shown());
        // No screen is registered under this name, so its switch stays hidden.
        EXPECT_FALSE(node("Card16").shown());
    }
}

TEST_F(LotteryNavigationTest, GameSwitchOpensTheScreenNamedLikeThePressedButton) {
    openGame(screens::kVorla);
    click("Lobby");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->name(), "Lobby");
}

TEST_F(LotteryNavigationTest, GameSwitchWithAnUnknownNameOpensNothing) {
    openGame(screens::kVorla);
    node("Card16").setShown(true);  // as if the layout showed a switch with no screen behind it
    click("Card16");
    frames(1);
    // The press is accepted but the current screen stays, because the name finds no target.
    EXPECT_EQ(runtime.currentScreen()->name(), "Vorla");
}

TEST_F(LotteryNavigationTest, ExitGoesFromHockeyToVorlaAndFromVorlaToSignIn) {
    openGame(screens::kHockey);
    click("exitFunc");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kVorla);
    click("exitFunc");
    frames(1);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
}

TEST_F(LotteryNavigationTest, TheSharedBalanceFollowsTheLotterysBalanceReplies) {
    // Differs from the scripted balance of 1000, so the final value can only have come from the
    // reply.
    state.mainMoney = 42;
    openGame(screens::kVorla);
    frames(2);
    EXPECT_EQ(node("mainMoneyText").text(), "1000");
    // The account panel over the lottery shows the shared one and checks transfers against it.
    EXPECT_FLOAT_EQ(state.mainMoney, 1000);
}

}  // namespace
}  // namespace dd
