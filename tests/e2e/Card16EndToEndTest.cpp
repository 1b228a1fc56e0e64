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

// Card-16 played for real: a back office with 30-second draws, a terminal run headless on the
// wall clock, and results fixed through the back office's test override.
class Card16EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = (folder.path() / "backoffice.sqlite").string();
        ASSERT_EQ(cli({"agent", "add", "--db", db, "--id", "AG-1"}), 0);
        ASSERT_EQ(cli({"retailer", "add", "--db", db, "--id", "1001", "--agent", "AG-1",
                       "--balance", "5000"},
                      "pw1001\n"),
                  0);
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db, "--draw-seconds", "30",
            "--always-open", "--allow-test-results"});
        const auto line = server->waitForLine("listening on");
        ASSERT_TRUE(line) << server->output();
        url = "http://" + line->substr(line->rfind(' ') + 1);
    }

    int cli(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), DRAWDESK_BACKOFFICE);
        test::ChildProcess run(args, input);
        const auto code = run.waitFor(20s);
        said = run.output();
        return code.value_or(-1);
    }
    int terminal(const std::string& script) {
        const fs::path file = folder.path() / "script.txt";
        std::ofstream(file) << "type logId 1001\ntype passwordId pw1001\nclick EnterFunc\n"
                               "wait-until playerID text 5 1001\nopen Card16\nwait 1\n"
                            << script;
        test::ChildProcess run({DRAWDESK_TERMINAL, "--headless", "--backoffice", url, "--script",
                                file.string(), "--set", "folders.private=" + cardHome().string(),
                                "--set", "folders.desktop=" + (folder.path() / "desk").string(),
                                "--set",
                                "app.productName=drawdesk-c16-" + std::to_string(::getpid())});
        const auto code = run.waitFor(150s);
        said = run.output();
        return code.value_or(-1);
    }
    fs::path cardHome() const { return folder.path() / "private"; }
    std::vector<std::string> documents() const {
        std::vector<std::string> names;
        if (!fs::exists(cardHome() / "card")) return names;
        for (const auto& entry : fs::directory_iterator(cardHome() / "card")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string pdfText(const std::string& name) {
        test::ChildProcess run(
            {"/usr/bin/pdftotext", "-layout", (cardHome() / "card" / name).string(), "-"});
        run.waitFor(20s);
        return run.output();
    }

    test::TempFolder folder;
    std::string db;
    std::unique_ptr<test::ChildProcess> server;
    std::string url;
    std::string said;
};

const char* kBetOnJackOfDiamonds =
    "wait-until touchDisable shown 45 false\n"
    "click tenCoins\n"
    "click all/2/button\n"
    "expect betText text 10\n"
    "click showList\n"
    "wait-until lastTransaction text 5 Ticket Saved\n";

TEST_F(Card16EndToEndTest, WinningTicketIsHeldAcrossARestartTakenAndThenLostAndDeleted) {
    // A ticket on the open draw, with its document.
    ASSERT_EQ(terminal(kBetOnJackOfDiamonds), 0) << said;
    auto names = documents();
    ASSERT_EQ(names.size(), 1u);
    const std::string ticket = names[0].substr(0, names[0].find('('));
    ASSERT_EQ(cli({"test", "next-result", "--db", db, "--game", "card16", "--result", "2"}), 0)
        << said;
    // The text extractor folds runs of spaces, so compare with single spaces.
    std::string text;
    for (const char c : pdfText(names[0])) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space || (!text.empty() && text.back() != ' ')) text += space ? ' ' : c;
    }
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

    // The next draw: a ticket deleted before the draw, another one lost.
    ASSERT_EQ(cli({"test", "next-result", "--db", db, "--game", "card16", "--result", "9"}), 0);
    ASSERT_EQ(
        terminal(std::string(kBetOnJackOfDiamonds) +
                 "click deleteticket\nwait 1\n"
                 "expect betText text 0\nexpect mainMoneyText text 5130\n" +
                 kBetOnJackOfDiamonds +
                 "wait-until instructions text 45 Game Over. Press PreBetOK Button or Make Bet.\n"
                 "click previousBet\nexpect betText text 10\n"),
        0)
        << said;
    names = documents();
    const auto deleted = std::count_if(names.begin(), names.end(), [](const std::string& n) {
        return n.ends_with("(  deleted.pdf");
    });
    EXPECT_EQ(deleted, 1) << names.size();
}

}  // namespace
}  // namespace dd
