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
        ASSERT_EQ(cli({"retailer", "add", "--db", db, "--id", "1001", "--agent", "AG-1",
                       "--balance", "5000"},
                      "pw1001\n"),
                  0);
        server = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db,
                                     "--draw-seconds", "60", "--always-open"});
        const auto line = server->waitForLine("listening on");
        ASSERT_TRUE(line) << server->output();
        url = "http://" + line->substr(line->rfind(' ') + 1);
    }
    int cli(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), DRAWDESK_BACKOFFICE);
        test::ChildProcess run(args, input);
        return run.waitFor(20s).value_or(-1);
    }
    int terminal(const std::string& script) {
        const fs::path file = folder.path() / "script.txt";
        std::ofstream(file) << "type logId 1001\ntype passwordId pw1001\nclick EnterFunc\n"
                               "wait-until playerID text 5 1001\n"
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

}  // namespace
}  // namespace dd
