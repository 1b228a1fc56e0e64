#include <ctime>
#include <filesystem>
#include <fstream>

#include "EndToEndFixture.h"
#include "platform/Preferences.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Sign-in against the real back office: two retailers, terminals with their own folders.
// A sign-in call is paced to the wall clock (the back office hashes the password), so the
// scripts wait for what its reply brings rather than a fixed time; the terminal's one-second
// pause before the home screen is timed exactly by the shell's own tests.
class SignInEndToEndTest : public test::EndToEndFixture {
  protected:
    SignInEndToEndTest() { simulatedTime = true; }
    void startBackOffice(const std::string& appVersion = DRAWDESK_VERSION) {
        addRetailers({{"1001", "5000"}, {"2002", "5000"}}, {"first pass", "second&pass"});
        // The home screen stays open only while a draw closes within five minutes.
        EndToEndFixture::startBackOffice({"--app-version", appVersion, "--always-open"});
    }
    int terminal(const std::string& script, const std::string& backOffice) {
        return EndToEndFixture::terminal(script, std::chrono::seconds(60), backOffice);
    }
};

TEST_F(SignInEndToEndTest, RetailerSignsInAndReachesTheHomeScreen) {
    startBackOffice();
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 0.5\nexpect-screen Login\nwait-until playerID text 10 1001\n"
                           "expect-screen Vorla\nwait-until mainMoneyText text 10 5000\n",
                       url),
              0)
        << said;
    EXPECT_EQ(said.find("first pass"), std::string::npos) << "the password reached the log";
    EXPECT_EQ(said.find("first%20pass"), std::string::npos) << "the password reached the log";
}

TEST_F(SignInEndToEndTest, SignInOutsideTheOpeningHoursSaysWhenBettingOpens) {
    // Opening hours from two hours ahead, for one hour: no draw is near now.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int opens = (local.tm_hour + 2) % 24;
    const auto hour = [](int h) { return (h < 10 ? "0" : "") + std::to_string(h) + ":00"; };
    addRetailers({{"1001", "5000"}}, {"first pass"});
    EndToEndFixture::startBackOffice(
        {"--hours", hour(opens) + "-" + hour(opens + 1), "--draw-seconds", "300"});
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait-until networkErrortext text 10 Betting opens at " +
                           std::to_string(opens) + ":00\nexpect-screen Login\n",
                       url),
              0)
        << said;
}

TEST_F(SignInEndToEndTest, WrongPasswordShowsTheRefusal) {
    startBackOffice();
    EXPECT_EQ(terminal(signIn("1001", "not it") +
                           "wait-until exclam shown 10 true\nexpect-screen Login\n",
                       url),
              0)
        << said;
}

TEST_F(SignInEndToEndTest, BackOfficeExpectingAnotherVersionShowsTheUpdatePanel) {
    startBackOffice("99.0.0");
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait-until updateVersion shown 10 true\nexpect-screen Login\n",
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
    ASSERT_EQ(terminal(signInToHome("1001", "first pass"), url), 0) << said;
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
    ASSERT_EQ(terminal("expect logId text 1001\n" + signInToHome("2002", "second&pass"), url), 0)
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
