#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Preferences.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A back office on a free loopback port with a few retailers, and terminals run headless
// against it, each with its own folders.
class SignInEndToEndTest : public ::testing::Test {
  protected:
    void startBackOffice(const std::string& appVersion = DRAWDESK_VERSION) {
        const std::string db = (folder.path() / "backoffice.sqlite").string();
        for (const auto& [id, password] :
             {std::pair{"1001", "first pass"}, std::pair{"2002", "second&pass"}}) {
            test::ChildProcess({DRAWDESK_BACKOFFICE, "agent", "add", "--db", db, "--id", "AG-1"})
                .waitFor(20s);
            test::ChildProcess add({DRAWDESK_BACKOFFICE, "retailer", "add", "--db", db, "--id", id,
                                    "--agent", "AG-1", "--balance", "5000"},
                                   std::string(password) + "\n");
            ASSERT_EQ(add.waitFor(20s), 0) << add.output();
        }
        server = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            DRAWDESK_BACKOFFICE, "serve", "--port", "0", "--db", db, "--app-version", appVersion});
        const auto line = server->waitForLine("listening on");
        ASSERT_TRUE(line) << server->output();
        url = "http://" + line->substr(line->rfind(' ') + 1);
    }

    // Runs a script in a headless terminal; returns its exit code, output in `said`.
    int terminal(const std::string& script, const std::string& backOffice) {
        const fs::path file = folder.path() / "script.txt";
        std::ofstream(file) << script;
        test::ChildProcess run({DRAWDESK_TERMINAL, "--headless", "--backoffice", backOffice,
                                "--script", file.string(), "--set",
                                "folders.private=" + privateFolder().string(), "--set",
                                "folders.desktop=" + (folder.path() / "desktop").string(), "--set",
                                "app.productName=drawdesk-e2e-" + std::to_string(::getpid())});
        const auto code = run.waitFor(60s);
        said = run.output();
        return code.value_or(-1);
    }
    fs::path privateFolder() const { return folder.path() / "private"; }

    static std::string signIn(const std::string& id, const std::string& password) {
        return "type logId " + id + "\ntype passwordId " + password + "\nclick EnterFunc\n";
    }

    test::TempFolder folder;
    std::unique_ptr<test::ChildProcess> server;
    std::string url;
    std::string said;
};

TEST_F(SignInEndToEndTest, RetailerSignsInAndReachesTheHomeScreen) {
    startBackOffice();
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 0.5\nexpect-screen Login\nwait 1.5\nexpect-screen Vorla\n"
                           "expect playerID text 1001\nwait 0.5\nexpect mainMoneyText text 5000\n",
                       url),
              0)
        << said;
    EXPECT_EQ(said.find("first pass"), std::string::npos) << "the password reached the log";
    EXPECT_EQ(said.find("first%20pass"), std::string::npos) << "the password reached the log";
}

TEST_F(SignInEndToEndTest, WrongPasswordShowsTheRefusal) {
    startBackOffice();
    EXPECT_EQ(terminal(signIn("1001", "not it") +
                           "wait 2\nexpect-screen Login\nexpect exclam shown true\n",
                       url),
              0)
        << said;
}

TEST_F(SignInEndToEndTest, BackOfficeExpectingAnotherVersionShowsTheUpdatePanel) {
    startBackOffice("99.0.0");
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 2\nexpect-screen Login\nexpect updateVersion shown true\n",
                       url),
              0)
        << said;
}

TEST_F(SignInEndToEndTest, BackOfficeDownLeavesTheScreenAndLogsTheError) {
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 1.5\nexpect-screen Login\nexpect exclam shown false\n",
                       "http://127.0.0.1:9"),
              0)
        << said;
    EXPECT_NE(said.find("Error"), std::string::npos) << said;
}

TEST_F(SignInEndToEndTest, SecondRetailerFindsNoneOfTheFirstOnesData) {
    startBackOffice();
    ASSERT_EQ(terminal(signIn("1001", "first pass") + "wait 1.5\nexpect-screen Vorla\n", url), 0)
        << said;
    for (const char* f : {"card/T1.pdf", "vorla/T2.pdf", "football/T3.pdf", "hockey/T4.pdf",
                          "vorlaname.txt", "vorlavalue.txt", "hockeyname.txt", "hockeyvalue.txt"}) {
        fs::create_directories((privateFolder() / f).parent_path());
        std::ofstream(privateFolder() / f) << "first retailer's";
    }
    {
        Preferences prefs(privateFolder() / "preferences.sqlite");
        ASSERT_EQ(prefs.getString("playerName"), "1001");
        prefs.setString("savedBet", "1,2,3");
    }
    ASSERT_EQ(terminal("expect logId text 1001\n" + signIn("2002", "second&pass") +
                           "wait 1.5\nexpect-screen Vorla\nexpect playerID text 2002\n",
                       url),
              0)
        << said;
    // The home screen makes its document folders again when it opens: they must hold nothing.
    for (const char* f : {"card", "vorla", "football", "hockey"}) {
        EXPECT_TRUE(!fs::exists(privateFolder() / f) || fs::is_empty(privateFolder() / f)) << f;
    }
    for (const char* f : {"vorlaname.txt", "vorlavalue.txt", "hockeyname.txt", "hockeyvalue.txt"}) {
        EXPECT_FALSE(fs::exists(privateFolder() / f)) << f;
    }
    Preferences prefs(privateFolder() / "preferences.sqlite");
    EXPECT_FALSE(prefs.hasKey("savedBet"));
    EXPECT_EQ(prefs.getString("playerName"), "2002");
}

}  // namespace
}  // namespace dd
