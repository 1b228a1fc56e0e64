#include "EndToEndFixture.h"

namespace dd {
namespace {

// Both lottery editions played for real: a back office with one-minute draws (the lottery
// names its draws by hour and minute) and a terminal run headless on the wall clock.
class LotteryEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        addRetailers({{"1001", "5000"}, {"2002", "10"}});
        startBackOffice({"--draw-seconds", "60", "--always-open", "--allow-test-results"});
    }
    int terminal(const std::string& script, const std::string& retailer = "1001") {
        return EndToEndFixture::terminal(signIn(retailer, "pw" + retailer) +
                                         "wait-until playerID text 5 " + retailer + "\n" + script);
    }
};

TEST_F(LotteryEndToEndTest, VorlaAndHockeyTicketsAreSavedWithTheirDocuments) {
    ASSERT_EQ(terminal("expect-screen Vorla\n"
                       "wait-until timetext text 75 00:45\n"
                       "click oneCoins\n"
                       "click allTarget/7/button\n"
                       "click allTarget/7/button\n"
                       "click showList\n"
                       "wait-until ticketNumPrint text 5 Ticket Saved\n"
                       "open Hockey\n"
                       "wait-until timetext text 75 00:45\n"
                       "click oneCoins\n"
                       "click allTarget/7/button\n"
                       "click BoxButton\n"
                       "click allTarget/8/button\n"
                       "click showList\n"
                       "wait-until ticketNumPrint text 5 Ticket Saved\n"),
              0)
        << said;
    const auto vorla = documents("vorla");
    ASSERT_EQ(vorla.size(), 1u) << said;
    const auto hockey = documents("hockey");
    ASSERT_EQ(hockey.size(), 1u) << said;
    for (const auto& [edition, name] :
         {std::pair{"vorla", vorla[0]}, std::pair{"hockey", hockey[0]}}) {
        const std::string text = pdfText(privateFolder() / edition / name);
        EXPECT_NE(text.find("FOR AMUSEMENT PURPOSE ONLY."), std::string::npos) << text;
        const std::string number = name.substr(0, 12);
        EXPECT_NE(text.find(number), std::string::npos) << number << " in " << text;
    }
    const std::string vorlaText = pdfText(privateFolder() / "vorla" / vorla[0]);
    EXPECT_NE(vorlaText.find("A07"), std::string::npos) << vorlaText;
}

TEST_F(LotteryEndToEndTest, HockeyTicketIsHeldAcrossARestartAndItsWinTaken) {
    ASSERT_EQ(terminal("open Hockey\n"
                       "wait-until timetext text 75 00:45\n"
                       "click oneCoins\n"
                       "click allTarget/7/button\n"
                       "expect betDoubleText text 10\n"
                       "click showList\n"
                       "wait-until ticketNumPrint text 5 Ticket Saved\n"
                       "expect mainMoneyText text 4990\n"),
              0)
        << said;
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "hockey", "--result", "7"}), 0);
    // Restarted before the draw: the sent bet is shown again on a blocked board, then the kick
    // shows the result, the screen reloads with the win waiting, and the take claims it.
    ASSERT_EQ(terminal("open Hockey\n"
                       "wait 1\n"
                       "expect touchDisable shown true\n"
                       "expect betText text 10\n"
                       "wait-until takeButton usable 90 true\n"
                       "click takeButton\n"
                       "wait 1\n"
                       "expect takeButton usable false\n"
                       "expect mainMoneyText text 13990\n"),
              0)
        << said;
}

TEST_F(LotteryEndToEndTest, BetTheBalanceCannotCoverIsRefusedOnTheTerminal) {
    ASSERT_EQ(terminal("wait-until timetext text 75 00:45\n"
                       "click tenCoins\n"
                       "click allTarget/3/button\n"
                       "click showList\n"
                       "expect lowBalance shown true\n"
                       "expect betText text 0\n",
                       "2002"),
              0)
        << said;
    EXPECT_TRUE(documents("vorla").empty());
}

}  // namespace
}  // namespace dd
