#include "EndToEndFixture.h"

namespace dd {
namespace {

// The Horse Game played for real: a back office with one-minute draws (the race and the
// reload take some 25 s of the next draw, betting closes 12 s before its end) and a headless
// terminal, both on one simulated clock, results fixed through the back office's test override
// while the terminal holds (the clocks stand still).
class HorseGameEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        simulatedTime = true;
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "60", "--always-open", "--allow-test-results"});
        // The tickets print; this run has no printer to send them to.
        terminalSettings = {"--set", "print.command=true", "--set", "print.status=true"};
    }
};

const char* kBetOnHorseFour =
    "click tenCoins\n"
    "click all/3/button\n"
    "expect betText text 10\n"
    "click showList\n"
    "wait-until betSent shown 5 true\n";

TEST_F(HorseGameEndToEndTest, ASaleIsDeletedAWinIsRacedHomeAndTakenAndALossIsRaced) {
    const auto run = startTerminal(
        signIn("1001", "pw1001") +
        "wait-until playerID text 5 1001\n"
        // From the lobby, as an operator opens it.
        "open Lobby\nclick HorseScene\nclick playButton\nwait 1\nexpect-screen HorseGame\n"
        // 30 s left: betting is open whenever the script started (a race runs in the first
        // 25 s of a draw).
        "wait-until timetext text 75 00:30\n"
        "expect touchDisable shown false\n" +
        kBetOnHorseFour +
        "expect deleteticket usable true\n"
        "click deleteticket\n"
        "wait 3\n"
        "expect betText text 0\n"
        "expect mainMoneyText text 5000\n"
        "expect betSent shown false\n" +
        kBetOnHorseFour + "hold win-ticket\n" +
        // The race of the draw, won by horse 4; the screen reloads with the win to take.
        "wait-until horseScene shown 50 true\n"
        "expect UiScene shown false\n"
        "wait-until horseScene/racemain/finalObj shown 40 true\n"
        "expect horseScene/racemain/finalObj/finalImage picture horse-3\n"
        "wait-until horseScene shown 10 false\n"
        "wait-until result text 10 90\n"
        "expect takeMoney usable true\n"
        "click takeMoney\n"
        "wait 2\n"
        "expect result text 0\n"
        "expect mainMoneyText text 5080\n"
        // The next draw lost on horse 6.
        "click tenCoins\n"
        "click all/5/button\n"
        "click showList\n"
        "wait-until betSent shown 5 true\n"
        "hold lose-ticket\n"
        "wait-until horseScene shown 45 true\n"
        "wait-until horseScene shown 40 false\n"
        "wait 2\n"
        "expect result text 0\n"
        "expect mainMoneyText text 5070\n");
    ASSERT_TRUE(run->waitForLine("Ticket Deleted Successfully", std::chrono::seconds(90)))
        << run->output();
    ASSERT_TRUE(run->waitForLine(R"("Status":"True")", std::chrono::seconds(20))) << run->output();
    ASSERT_TRUE(reachedHold(*run, "win-ticket")) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "horse", "--result", "3"}), 0);
    release(*run);
    ASSERT_TRUE(run->waitForLine(R"("Balance":5070,"Status":"True")", std::chrono::seconds(120)))
        << run->output();
    ASSERT_TRUE(reachedHold(*run, "lose-ticket")) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "horse", "--result", "1"}), 0);
    release(*run);
    ASSERT_EQ(finish(*run, std::chrono::seconds(240)), 0) << said;
    EXPECT_EQ(documents("horse").size(), 3u);
}

}  // namespace
}  // namespace dd
