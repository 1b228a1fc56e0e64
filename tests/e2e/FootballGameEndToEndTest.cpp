#include "EndToEndFixture.h"

namespace dd {
namespace {

// The Football Game played for real: a back office with one-minute draws (its terminal names
// draws by hour and minute) and a headless terminal, both on one simulated clock, results fixed
// through the back office's test override while the terminal holds (the clocks stand still).
class FootballGameEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        simulatedTime = true;
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "60", "--always-open", "--allow-test-results"});
        // The tickets print; this run has no printer to send them to.
        terminalSettings = {"--set", "print.command=true", "--set", "print.status=true"};
    }
};

// 30 s left: betting is open (it closes at 10 s), whenever the script got there.
const char* kWaitForFootballBetting =
    "wait-until timetext text 75 00:30\n"
    "expect touchDisable shown false\n";
const char* kTenOnFour =
    "click fiveCoins\n"
    "click all/4/button\n"
    "click all/4/button\n"
    "expect betText text 10\n";

TEST_F(FootballGameEndToEndTest, ASaleIsDeletedAWinIsKickedHomeAndClaimedAndALossIsKicked) {
    const auto run = startTerminal(
        signIn("1001", "pw1001") +
        "wait-until playerID text 5 1001\n"
        // From the lobby, as an operator opens it.
        "open Lobby\nclick abScene\nclick playButton\nwait 1\nexpect-screen FootballGame\n" +
        kWaitForFootballBetting + kTenOnFour +
        "key F6\n"
        "wait-until lastTransaction text 5 Ticket Saved\n"
        "expect deleteticket usable true\n"
        "expect mainMoneyText text 4990\n"
        "click deleteticket\n"
        "wait 1\n"
        "expect mainMoneyText text 5000\n"
        "expect deleteticket usable false\n" +
        kTenOnFour +
        "click showList\n"
        "wait-until deleteticket usable 5 true\n"
        "hold win-ticket\n"
        // The kick goes to 4; the reloaded screen waits with the win.
        "wait-until kickObj/resultBig text 50 4\n"
        "wait-until takeMoney usable 15 true\n"
        "expect result text 110\n"
        "click claimPointsFunc\n"
        "wait 1\n"
        "expect result text 0\n"
        "expect takeMoney usable false\n"
        "expect mainMoneyText text 5100\n" +
        kWaitForFootballBetting + kTenOnFour +
        "click showList\n"
        "wait-until betSent shown 5 true\n"
        "hold lose-ticket\n"
        "wait-until kickObj/resultBig text 50 7\n"
        "wait 6\n"
        "expect result text 0\n"
        "expect mainMoneyText text 5090\n");
    ASSERT_TRUE(run->waitForLine("Ticket Deleted Successfully", std::chrono::seconds(90)))
        << run->output();
    ASSERT_TRUE(run->waitForLine(R"("Status":"True")", std::chrono::seconds(20))) << run->output();
    ASSERT_TRUE(reachedHold(*run, "win-ticket")) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "football", "--result", "4"}), 0);
    release(*run);
    ASSERT_TRUE(run->waitForLine(R"("Balance":5090,"Status":"True")", std::chrono::seconds(150)))
        << run->output();
    ASSERT_TRUE(reachedHold(*run, "lose-ticket")) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "football", "--result", "7"}), 0);
    release(*run);
    ASSERT_EQ(finish(*run, std::chrono::seconds(240)), 0) << said;
    EXPECT_EQ(documents("football").size(), 3u);
}

}  // namespace
}  // namespace dd
