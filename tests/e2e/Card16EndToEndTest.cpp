#include <algorithm>

#include "EndToEndFixture.h"

namespace dd {
namespace {

// Card-16 played for real: a back office with 30-second draws and a terminal run headless, both
// on one simulated clock, and results fixed through the back office's test override.
class Card16EndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        simulatedTime = true;
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "30", "--always-open", "--allow-test-results"});
    }
    // A script that signs in and opens Card-16 first.
    static std::string script(const std::string& steps) {
        return signIn("1001", "pw1001") + "wait-until playerID text 5 1001\nopen Card16\nwait 1\n" +
               steps;
    }
    int terminal(const std::string& steps) { return EndToEndFixture::terminal(script(steps)); }
    std::vector<std::string> documents() const { return EndToEndFixture::documents("card"); }
};

// Betting opens again 6.5 s into a 30-second draw and closes 11 s before its end: at 00:20 left
// the board is free with time to spare, whenever the script started.
const char* kWaitForBetting =
    "wait-until timetext text 45 00:20\n"
    "expect touchDisable shown false\n";
const char* kBetOnJackOfDiamonds =
    "click tenCoins\n"
    "click all/2/button\n"
    "expect betText text 10\n"
    "click showList\n"
    "wait-until lastTransaction text 5 Ticket Saved\n";

TEST_F(Card16EndToEndTest, WinningTicketIsHeldAcrossARestartTakenAndThenLostAndDeleted) {
    // A ticket on the open draw, with its document.
    ASSERT_EQ(terminal(std::string(kWaitForBetting) + kBetOnJackOfDiamonds), 0) << said;
    auto names = documents();
    ASSERT_EQ(names.size(), 1u);
    const std::string ticket = names[0].substr(0, names[0].find('('));
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "card16", "--result", "2"}), 0)
        << said;
    const std::string text = pdfText(privateFolder() / "card" / names[0]);
    for (const std::string& expected :
         {"Ticket Number : " + ticket, std::string("Retailer ID : 1001 Card-16"),
          std::string("JD 10"), std::string("Points : 10"),
          std::string("FOR AMUSEMENT PURPOSE ONLY.")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }

    // Restarted, the terminal shows the held ticket, then the win, which it takes.
    ASSERT_EQ(terminal("expect all/2/moneyText text 10\n"
                       "expect instructions text Your Bet has been Accepted\n"
                       "expect touchDisable shown true\n"
                       "wait-until instructions text 45 Congratulations!!! You Win 140\n"
                       "expect resultImage picture card-2\n"
                       "click takeMoney\n"
                       "wait 1\n"
                       "expect result text 0\n"
                       "expect mainMoneyText text 5130\n"
                       "type abinfo/scanNum " +
                       ticket +
                       "\nclick abinfo/scanfunc\nwait 1\n"
                       "expect abinfo/anim/textIm picture alreadyText\n"),
              0)
        << said;

    // The next draw: a ticket deleted before the draw, another one lost. The losing result is
    // fixed once both tickets of this run are in (the clocks stand still meanwhile), so it falls
    // on their draw.
    const auto run = startTerminal(
        script(std::string(kWaitForBetting) + kBetOnJackOfDiamonds +
               "click deleteticket\nwait 1\n"
               "expect betText text 0\nexpect mainMoneyText text 5130\n" +
               kBetOnJackOfDiamonds + "hold both-tickets\n" +
               "wait-until instructions text 45 Game Over. Press PreBetOK Button or Make Bet.\n"
               "click previousBet\nexpect betText text 10\n"));
    ASSERT_TRUE(run->waitForLine("Ticket Deleted Successfully", std::chrono::seconds(60)))
        << run->output();
    ASSERT_TRUE(run->waitForLine(R"("Status":"True")", std::chrono::seconds(20))) << run->output();
    ASSERT_TRUE(reachedHold(*run, "both-tickets")) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "card16", "--result", "9"}), 0);
    release(*run);
    ASSERT_EQ(finish(*run), 0) << said;
    names = documents();
    const auto deleted = std::count_if(names.begin(), names.end(), [](const std::string& n) {
        return n.ends_with("(  deleted.pdf");
    });
    EXPECT_EQ(deleted, 1) << names.size();
}

}  // namespace
}  // namespace dd
