#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both lottery editions played for real: a back office with one-minute draws (the lottery
// names its draws by hour and minute) and a terminal
// run headless on the wall clock.
class LotteryEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = (folder.path() / "backoffice.sqlite").string();
        ASSERT_EQ(cli({"agent", "add", "--db", db, "--id", "AG-1"}), 0);
        for (const auto& [id, balance] : {std::pair{"1001", "5000"}, std::pair{"2002", "10"}}) {
            ASSERT_EQ(cli({"retailer", "add", "--db", db, "--id", id, "--agent", "AG-1",
                           "--balance", balance},
                          std::string("pw") + id + "\n"),
                      0);
        }
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db, "--draw-seconds", "60",
            "--always-open", "--allow-test-results"});
        const auto line = server->waitForLine("listening on");
        ASSERT_TRUE(line) << server->output();
        url = "http://" + line->substr(line->rfind(' ') + 1);
    }
    int cli(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), DRAWDESK_BACKOFFICE);
        test::ChildProcess run(args, input);
        return run.waitFor(20s).value_or(-1);
    }
    int terminal(const std::string& script, const std::string& retailer = "1001") {
        const fs::path file = folder.path() / "script.txt";
        std::ofstream(file) << "type logId " << retailer << "\ntype passwordId pw" << retailer
                            << "\nclick EnterFunc\nwait-until playerID text 5 " << retailer << "\n"
                            << script;
        test::ChildProcess run({DRAWDESK_TERMINAL, "--headless", "--backoffice", url, "--script",
                                file.string(), "--set",
                                "folders.private=" + (folder.path() / "private").string(), "--set",
                                "folders.desktop=" + (folder.path() / "desk").string(), "--set",
                                "app.productName=drawdesk-lot-" + std::to_string(::getpid())});
        const auto code = run.waitFor(120s);
        said = run.output();
        return code.value_or(-1);
    }
    std::vector<fs::path> documents(const std::string& edition) const {
        std::vector<fs::path> files;
        const auto dir = folder.path() / "private" / edition;
        if (!fs::exists(dir)) return files;
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
        return files;
    }
    static std::string folded(const std::string& text) {
        std::string out;
        for (const char c : text) {
            const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
        }
        return out;
    }
    std::string pdfText(const fs::path& file) {
        test::ChildProcess run({"/usr/bin/pdftotext", "-layout", file.string(), "-"});
        run.waitFor(20s);
        return folded(run.output());
    }

    test::TempFolder folder;
    std::string db;
    std::unique_ptr<test::ChildProcess> server;
    std::string url;
    std::string said;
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
    for (const auto& file : {vorla[0], hockey[0]}) {
        const std::string text = pdfText(file);
        EXPECT_NE(text.find("FOR AMUSEMENT PURPOSE ONLY."), std::string::npos) << text;
        const std::string number = file.filename().string().substr(0, 12);
        EXPECT_NE(text.find(number), std::string::npos) << number << " in " << text;
    }
    EXPECT_NE(pdfText(vorla[0]).find("A07"), std::string::npos) << pdfText(vorla[0]);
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
    ASSERT_EQ(cli({"test", "next-result", "--db", db, "--game", "hockey", "--result", "7"}), 0);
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
