/*
 * Drives the login screen inside a simulated runtime: a test types an ID and password, clicks the
 * sign-in handler, gives the fake HTTP client a reply and advances frames or seconds. It then
 * checks the shared state, the preferences, the files in private storage, the log and the current
 * screen. The LoginTest fixture opens a login screen before the test body runs, so a test that
 * changes a preference, a setting or the network error beforehand opens the screen again to have
 * it picked up. Replies come after the click that sends the request, and their effects appear as
 * frames run.
 */
#include "shell/loginID.h"

#include <fstream>

#include "support/ShellFixture.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// The reply is joined as plain text, so version and message enter the JSON unescaped: the C++ text
// "9.9.9\\n" arrives as a backslash and an n, which a JSON reader turns into a newline.
// std::to_string writes six decimals, so 2500.5 is sent as 2500.500000.
std::string signInReply(bool status, const std::string& version, float balance = 2500,
                        const std::string& message = "") {
    return std::string(R"({"LoginClient_Result":[{"Status":)") + (status ? "true" : "false") +
           R"(,"BALANCE_POINTS":)" + std::to_string(balance) + R"(,"Message":")" + message +
           R"(","AgentID":"AG-7","version":")" + version + R"("}]})";
}

class LoginTest : public test::ShellFixture {
  protected:
    LoginTest() {
        // Registered before any screen opens, because a successful sign-in moves on to kVorla.
        registerHomeStandIn();
        open(screens::kLogin);
    }

    // Leaves the sign-in unanswered: the caller has to supply http.replyBody or http.fail and then
    // run frames before looking at the outcome.
    void signIn(const std::string& id, const std::string& password) {
        runtime.type("logId", id);
        runtime.type("passwordId", password);
        runtime.click("EnterFunc");
    }
    void touch(const fs::path& file) {
        // An output stream does not create missing folders, so the parents are made first.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // Leaves retailer 1001's traces: the remembered name, one more preference, five folders with a
    // ticket each and four text files. savedBet is there to show whether a wipe reaches
    // preferences besides the name. Calling it again puts everything back, which the looping
    // version test relies on.
    void seedPreviousRetailer() {
        prefs->setString("playerName", "1001");
        prefs->setInt("savedBet", 7);
        for (const char* f : {"card", "hockey", "vorla", "football", "horse"}) {
            touch(context.folders.privateStorage / f / "ticket.pdf");
        }
        for (const char* f :
             {"hockeyname.txt", "hockeyvalue.txt", "vorlaname.txt", "vorlavalue.txt"}) {
            touch(context.folders.privateStorage / f);
        }
    }
};

TEST_F(LoginTest, OpeningRecordsTheDeviceAndPreparesTheScreen) {
    prefs->setString("playerName", "1001");
    state.login.networkError = "Slow Connection Detected";
    // The fixture has already opened this screen once; the name and the error set above are read
    // by this second opening.
    open(screens::kLogin);
    EXPECT_EQ(node("logId").text(), "1001");
    EXPECT_EQ(node("networkErrortext").text(), "Slow Connection Detected");
    EXPECT_FALSE(node("exclam").shown());
    EXPECT_FALSE(node("updateVersion").shown());
    EXPECT_EQ(state.login.imei, "dev-0001");
    EXPECT_EQ(state.login.ram, "3840");
    EXPECT_EQ(state.login.urlFour, "http://bo.test/card16/Home/");
    EXPECT_TRUE(device.awake);
    EXPECT_TRUE(fs::is_directory(context.folders.privateStorage / "atwo"));
}

// The single-instance check is made at the process's first login screen, so these start
// with none open.
class SingleInstanceTest : public test::ShellFixture {};

TEST_F(SingleInstanceTest, SecondRunningCopyQuitsAtOnce) {
    device.processes = {"drawdesk-test", "bash", "drawdesk-test"};
    // A marker that opening would replace with the back office address. Finding it unchanged shows
    // that the check for another copy stops the opening before the addresses are set.
    state.login.urlFour = "untouched";
    open(screens::kLogin);
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_TRUE(state.anotherCopyRunning);
    EXPECT_EQ(state.login.urlFour, "untouched");
    EXPECT_TRUE(loggedContaining("DrawDesk is already running"));
}

TEST_F(LoginTest, CopyThatStartedAloneKeepsRunningWhenAnotherAppears) {
    open(screens::kLogin);
    ASSERT_FALSE(runtime.quitRequested());
    // Another copy starts (and quits at its own start) while this one falls back to the login
    // screen: this one stays.
    device.processes = {"drawdesk-test", "drawdesk-test"};
    open(screens::kVorla);
    open(screens::kLogin);
    EXPECT_FALSE(runtime.quitRequested());
    EXPECT_FALSE(state.anotherCopyRunning);
}

TEST_F(LoginTest, FirstSignInShowsTheConfiguredRetailerUntilOneHasSignedIn) {
    context.settings.set("login.retailer", "1001");
    open(screens::kLogin);
    EXPECT_EQ(node("logId").text(), "1001");
    // The configured ID is a fallback for a missing playerName. Once that preference exists it
    // wins, although the setting still says 1001.
    prefs->setString("playerName", "2002");
    open(screens::kLogin);
    EXPECT_EQ(node("logId").text(), "2002");
}

TEST_F(LoginTest, BlankFieldsSendNothing) {
    // Whitespace alone counts as blank, in the ID (two spaces) as well as in the password (a space
    // and a tab).
    const std::pair<const char*, const char*> cases[] = {
        {"", "pw"}, {"1001", ""}, {"  ", "pw"}, {"1001", " \t"}};
    for (const auto& [id, password] : cases) {
        SCOPED_TRACE(std::string(id) + "/" + password);
        signIn(id, password);
        frames(2);
    }
    EXPECT_TRUE(http.requests.empty());
}

TEST_F(LoginTest, SuccessfulSignInFillsTheStateAndOpensTheHomeScreenOneSecondLater) {
    signIn("1001", "s3cret&x");
    ASSERT_EQ(http.requests.size(), 1u);
    // The ampersand in the password must travel as %26; sent raw it would end the password at
    // s3cret and begin another parameter named x.
    EXPECT_EQ(http.requests[0].url,
              "http://bo.test/card16/Home/LoginClient/?username=1001&password=s3cret%26x"
              "&IMEIno=dev-0001&mobiledesc=3840");
    http.replyBody(signInReply(true, "9.9.9", 2500.5f));
    // One frame is enough for the reply to fill the state and preferences; only the change of
    // screen waits.
    frames(1);
    EXPECT_FLOAT_EQ(state.mainMoney, 2500.5f);
    EXPECT_EQ(state.login.sponsorId, "AG-7");
    EXPECT_EQ(state.login.password, "s3cret&x");
    EXPECT_EQ(prefs->getString("playerName"), "1001");
    // Brackets the one-second delay: the login screen is still there after 0.9 s, and the further
    // 0.2 s passes the mark.
    runFor(0.9);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    runFor(0.2);
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kVorla);
    // The request address carries the password, so this also covers logged addresses. The search
    // text stops before the ampersand and so matches both the raw and the encoded form.
    EXPECT_FALSE(loggedContaining("s3cret"));
}

TEST_F(LoginTest, RefusalShowsTheIndicatorAndLogsTheMessageOnly) {
    signIn("1001", "wrong");
    http.replyBody(signInReply(false, "9.9.9", 0, "Invalid Password"));
    runFor(2);
    EXPECT_TRUE(node("exclam").shown());
    EXPECT_TRUE(loggedLine("Invalid Password"));
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
    EXPECT_FALSE(prefs->hasKey("playerName"));
}

TEST_F(LoginTest, VersionMismatchShowsTheUpdatePanelAndStoresNothing) {
    // The version must match exactly: a trailing space, a lower number, an empty text, a newline
    // and a fourth component are each turned down, even though Status is true.
    for (const char* version : {"9.9.9 ", "9.9.8", "", "9.9.9\\n", "9.9.9.0"}) {
        SCOPED_TRACE(version);
        seedPreviousRetailer();
        state.mainMoney = 5;
        signIn("2002", "pw");
        http.replyBody(signInReply(true, version));
        runFor(1.5);
        EXPECT_TRUE(node("updateVersion").shown());
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
        EXPECT_EQ(prefs->getString("playerName"), "1001");
        EXPECT_TRUE(fs::exists(context.folders.privateStorage / "card" / "ticket.pdf"));
        EXPECT_FLOAT_EQ(state.mainMoney, 5);
        // The typed ID reaches the state even when the version is refused, while the remembered
        // playerName stays 1001.
        EXPECT_EQ(state.login.logedId, "2002");
    }
}

TEST_F(LoginTest, DifferentRetailerWipesThePreviousRetailersData) {
    seedPreviousRetailer();
    signIn("2002", "pw");
    http.replyBody(signInReply(true, "9.9.9", 80));
    frames(1);
    // The five folders themselves must be gone, not just the tickets inside them.
    for (const char* f : {"card", "hockey", "vorla", "football", "horse", "hockeyname.txt",
                          "hockeyvalue.txt", "vorlaname.txt", "vorlavalue.txt"}) {
        EXPECT_FALSE(fs::exists(context.folders.privateStorage / f)) << f;
    }
    EXPECT_FALSE(prefs->hasKey("savedBet"));
    // The new name has to outlast the clearing of the old preferences, so it must be stored after
    // the wipe.
    EXPECT_EQ(prefs->getString("playerName"), "2002");
    EXPECT_FLOAT_EQ(state.mainMoney, 80);
}

TEST_F(LoginTest, SameRetailerKeepsItsDataAndSpacesCount) {
    seedPreviousRetailer();
    signIn("1001", "pw");
    http.replyBody(signInReply(true, "9.9.9"));
    frames(1);
    EXPECT_TRUE(prefs->hasKey("savedBet"));
    EXPECT_TRUE(fs::exists(context.folders.privateStorage / "vorlaname.txt"));

    open(screens::kLogin);
    // Spaces around the ID are not trimmed. They are sent as %20, and " 1001 " differs from the
    // stored "1001", so it counts as another retailer and sets off the wipe.
    signIn(" 1001 ", "pw");
    EXPECT_NE(http.requests.back().url.find("username=%201001%20&"), std::string::npos);
    http.replyBody(signInReply(true, "9.9.9"));
    frames(1);
    EXPECT_FALSE(prefs->hasKey("savedBet"));
    EXPECT_EQ(prefs->getString("playerName"), " 1001 ");
}

TEST_F(LoginTest, WipeCarriesOnPastMissingFiles) {
    // Only preferences are seeded, so the folders and files to be removed do not exist; their
    // absence must not keep the preferences from being cleared.
    prefs->setString("playerName", "1001");
    prefs->setInt("savedBet", 1);
    signIn("2002", "pw");
    http.replyBody(signInReply(true, "9.9.9"));
    frames(1);
    EXPECT_FALSE(prefs->hasKey("savedBet"));
    EXPECT_EQ(prefs->getString("playerName"), "2002");
}

TEST_F(LoginTest, TransportErrorIsLoggedAndTheScreenStays) {
    signIn("1001", "pw");
    http.fail("Connection refused");
    runFor(2);
    // The word Error and the transport's message are joined with no separator.
    EXPECT_TRUE(loggedLine("ErrorConnection refused"));
    EXPECT_FALSE(node("exclam").shown());
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
}

TEST_F(LoginTest, UnusableReplyEndsTheSignIn) {
    // In turn: no JSON at all, a missing result key, an empty result list, a list at the top
    // level, and a Status that is text instead of a boolean.
    for (const char* body : {"", "{}", R"({"LoginClient_Result":[]})", "[1]",
                             R"({"LoginClient_Result":[{"Status":"yes"}]})"}) {
        SCOPED_TRACE(body);
        signIn("1001", "pw");
        http.replyBody(body);
        runFor(1.5);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
        EXPECT_FALSE(node("exclam").shown());
        EXPECT_FALSE(node("updateVersion").shown());
    }
}

TEST_F(LoginTest, PressingLoginClearsTheNetworkErrorButTheLabelKeepsItsText) {
    state.login.networkError = "Slow Connection Detected";
    open(screens::kLogin);
    // The click empties the stored error, but the label was filled when the screen opened and
    // changes at the next opening.
    signIn("1001", "pw");
    EXPECT_EQ(state.login.networkError, "");
    EXPECT_EQ(node("networkErrortext").text(), "Slow Connection Detected");
    open(screens::kLogin);
    EXPECT_EQ(node("networkErrortext").text(), "");
}

TEST_F(LoginTest, APasswordIsNotSentInTheClearToAnotherHostAndTheScreenSaysWhy) {
    // The fixture's back office address is plain http, which the other sign-ins use successfully;
    // turning this setting off is what blocks the request.
    context.settings.set("backoffice.allowPlainHttpPasswords", "off");
    signIn("1001", "pw");
    runFor(1.5);
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(node("networkErrortext").text(),
              "Password not sent: the back office address must start with https://");
    EXPECT_TRUE(
        loggedLine("password not sent over plain HTTP to bo.test (use an https address, "
                   "or set backoffice.allowPlainHttpPasswords = on)"));
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), screens::kLogin);
}

TEST_F(LoginTest, BackOnTheLoginScreenTheSessionCookieIsDropped) {
    // Compared as a difference, because openings before this point may already have added to the
    // count.
    const int before = http.cookiesForgotten;
    signIn("1001", "pw");
    http.replyBody(signInReply(true, "9.9.9"));
    runFor(1.5);
    ASSERT_EQ(runtime.currentScreen()->buildIndex(), screens::kVorla);
    EXPECT_EQ(http.cookiesForgotten, before) << "kept while signed in";
    open(screens::kLogin);
    EXPECT_EQ(http.cookiesForgotten, before + 1);
}

TEST_F(LoginTest, SmallHandlers) {
    runtime.click("numKeyboard");
    EXPECT_TRUE(node("logId").numeric());
    runtime.click("changeTimeZone");
    EXPECT_TRUE(loggedLine("2026-12-23 09:30:00"));
    runtime.click("exitFunc");
    EXPECT_TRUE(runtime.quitRequested());
}

}  // namespace
}  // namespace dd
