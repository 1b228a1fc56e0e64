#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "EndToEndFixture.h"

namespace dd {
namespace {

// Both lottery editions played for real: a back office with one-minute draws (the lottery
// names its draws by hour and minute) and a terminal run headless, both on one simulated clock.
class LotteryEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        simulatedTime = true;
        addRetailers({{"1001", "5000"}, {"2002", "10"}});
        startBackOffice({"--draw-seconds", "60", "--always-open", "--allow-test-results"});
    }
    static std::string signedIn(const std::string& script, const std::string& retailer) {
        return signIn(retailer, "pw" + retailer) + "wait-until playerID text 5 " + retailer + "\n" +
               script;
    }
    int terminal(const std::string& script, const std::string& retailer = "1001") {
        return EndToEndFixture::terminal(signedIn(script, retailer));
    }
    // What the back office stored of the retailer's tickets of one game.
    nlohmann::json storedTickets(const std::string& game, const std::string& retailer = "1001") {
        if (cli({"retailer", "tickets", "--db", db(), "--id", retailer, "--game", game,
                 "--json"}) != 0) {
            ADD_FAILURE() << said;
            return nlohmann::json::array();
        }
        return nlohmann::json::parse(said);
    }
};

// The advance panel lists the draws of 10:00 to 21:45: the back office (and the terminal, which
// shares the environment) run at a local time around noon, whatever the wall clock says.
class LotteryAdvanceEndToEndTest : public LotteryEndToEndTest {
  protected:
    void SetUp() override {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        int hours = (12 - utc.tm_hour + 24) % 24;
        if (hours > 12) hours -= 24;
        // POSIX zones count westwards: "DDX-3" is three hours ahead of UTC.
        const std::string zone =
            "DDX" + std::string(hours >= 0 ? "-" : "+") + std::to_string(std::abs(hours));
        ASSERT_EQ(::setenv("TZ", zone.c_str(), 1), 0);
        LotteryEndToEndTest::SetUp();
    }
    void TearDown() override { ::unsetenv("TZ"); }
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

    // Stored as sent: Vorla set A number 07 twice (2 points a unit); Hockey 7 straight and
    // 8 box, 10 points each.
    const auto vorlaStored = storedTickets("vorla");
    ASSERT_EQ(vorlaStored.size(), 1u) << vorlaStored;
    EXPECT_EQ(vorlaStored[0]["number"], vorla[0].substr(0, 12));
    EXPECT_EQ(vorlaStored[0]["bets"].dump(), R"([{"kind":"A","number":"0007","points":4}])");
    EXPECT_EQ(vorlaStored[0]["stake"], 4);
    const auto hockeyStored = storedTickets("hockey");
    ASSERT_EQ(hockeyStored.size(), 1u) << hockeyStored;
    EXPECT_EQ(hockeyStored[0]["bets"].dump(), R"([{"kind":"STRAIGHT","number":"007","points":10},)"
                                              R"({"kind":"BOX","number":"008","points":10}])");
    EXPECT_EQ(hockeyStored[0]["stake"], 20);
}

TEST_F(LotteryEndToEndTest, WinningVorlaDrawIsTaken) {
    auto run =
        startTerminal(signedIn("wait-until timetext text 75 00:45\n"
                               "click oneCoins\n"
                               "click allTarget/7/button\n"
                               "click showList\n"
                               "wait-until ticketNumPrint text 5 Ticket Saved\n"
                               "hold ticket-saved\n"
                               "wait-until takeButton usable 90 true\n"
                               "click takeButton\n"
                               "wait 1\n"
                               "expect takeButton usable false\n"
                               "expect mainMoneyText text 5178\n",
                               "1001"));
    // Once the ticket is stored (betting has 35 s or more to go, and the clocks stand still while
    // the terminal holds), set A to 07 for its draw.
    ASSERT_TRUE(reachedHold(*run, "ticket-saved")) << run->output();
    ASSERT_EQ(storedTickets("vorla").size(), 1u) << run->output();
    ASSERT_EQ(cli({"test", "next-result", "--db", db(), "--game", "vorla", "--result",
                   "7,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"}),
              0)
        << said;
    release(*run);
    // 5000 - 2 + 2 x 90.
    ASSERT_EQ(finish(*run), 0) << said;
    const auto stored = storedTickets("vorla");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["win"], 180);
    EXPECT_EQ(stored[0]["paid"], true);
}

TEST_F(LotteryAdvanceEndToEndTest, AdvanceRunSavesOneTicketPerChosenDraw) {
    ASSERT_EQ(terminal("wait-until timetext text 75 00:45\n"
                       "click oneCoins\n"
                       "click allTarget/7/button\n"
                       "key F5\n"
                       "click advanceObj/openAdvancePanel\n"
                       "expect advanceObj/mainParent/timeToogles/2/time shown true\n"
                       "toggle advanceObj/mainParent/timeToogles/0/thisToggle true\n"
                       "toggle advanceObj/mainParent/timeToogles/1/thisToggle true\n"
                       "toggle advanceObj/mainParent/timeToogles/2/thisToggle true\n"
                       "click advanceObj/mainParent/closeAdvancePanel\n"
                       "click showList\n"
                       "wait-until showList usable 20 true\n"
                       "expect betText text 0\n"
                       "wait 1\n"
                       "expect mainMoneyText text 4994\n"),
              0)
        << said;
    // One ticket per draw, 15 minutes apart from the open one, each costing one draw's stake.
    const auto stored = storedTickets("vorla");
    ASSERT_EQ(stored.size(), 3u) << stored;
    std::vector<std::string> closes;
    for (const auto& ticket : stored) {
        EXPECT_EQ(ticket["bets"].dump(), R"([{"kind":"A","number":"0007","points":2}])");
        EXPECT_EQ(ticket["stake"], 2);
        closes.push_back(ticket["drawCloses"]);
    }
    std::sort(closes.begin(), closes.end());
    const auto minuteOfDay = [](const std::string& dateTime) {
        return std::stoi(dateTime.substr(11, 2)) * 60 + std::stoi(dateTime.substr(14, 2));
    };
    EXPECT_EQ(minuteOfDay(closes[1]) - minuteOfDay(closes[0]), 15) << closes[0] << closes[1];
    EXPECT_EQ(minuteOfDay(closes[2]) - minuteOfDay(closes[1]), 15) << closes[1] << closes[2];
    std::size_t pdfs = 0;
    for (const auto& name : documents("vorla")) pdfs += name.ends_with(".pdf") ? 1 : 0;
    EXPECT_EQ(pdfs, 3u) << said;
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
