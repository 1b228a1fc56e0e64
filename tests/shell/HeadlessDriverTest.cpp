/*
 * Runs text scripts against a terminal without a display and checks their exit codes, their output
 * and the passing of time. The runner takes a script line by line, turns a line into clicks, keys,
 * waits or checks on the runtime, and stops with a message when one fails. Waiting advances a
 * simulated clock frame by frame, held back to wall time while a request is unanswered. Later
 * tests cover a clock shared through a file and key bursts that are taken for a scanner.
 */
#include "shell/HeadlessDriver.h"

#include <chrono>
#include <sstream>

#include "platform/ClockFile.h"
#include "support/ShellFixture.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

class HeadlessDriverTest : public test::ShellFixture {
  protected:
    HeadlessDriverTest() {
        // The responder accepts whatever it is sent, so a test that signs in needs no particular
        // name or password.
        http.responder = [](const HttpRequest&) {
            return HttpResponse{true,
                                200,
                                R"({"LoginClient_Result":[{"Status":true,"BALANCE_POINTS":750,)"
                                R"("AgentID":"A","version":"9.9.9"}]})",
                                {}};
        };
        registerHomeStandIn();
        open(screens::kLogin);
    }
    int run(const std::string& script) {
        // The runner is new for each script, but the runtime and the output stream carry over from
        // one run to the next.
        ScriptRunner runner(runtime, true, out);
        return runner.run(script);
    }
    std::ostringstream out;
};

TEST_F(HeadlessDriverTest, ScriptSignsInAndChecksTheHomeScreen) {
    // One space separates the arguments, so the second one before 1001 belongs to the value and
    // arrives as %20. The line that ends after text and a space expects an empty text. The login
    // screen is still open right after the click, and a screen can be named or given by its index.
    EXPECT_EQ(run("# sign in\n"
                  "type logId  1001\n"
                  "type passwordId pw with spaces\n"
                  "click EnterFunc\n"
                  "expect-screen Login\n"
                  "wait 1.1\n"
                  "expect-screen 2\n"
                  "expect playerID text \n"
                  "dump\n"),
              0)
        << out.str();
    EXPECT_NE(http.requests.at(0).url.find("username=%201001&password=pw%20with%20spaces"),
              std::string::npos);
    EXPECT_NE(out.str().find("screen Vorla (2)"), std::string::npos);
    EXPECT_FLOAT_EQ(state.mainMoney, 750);
}

TEST_F(HeadlessDriverTest, FailuresNameTheLineAndTheDifference) {
    struct Case {
        std::string script;
        // A result of 1 means that a line was understood but failed, and 2 that it could not be
        // understood.
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"expect exclam shown true\n", 1, "expected exclam shown to be \"true\", it is \"false\""},
        {"click nothing\n", 1, "cannot click nothing"},
        {"expect-screen Lobby\n", 1, "the open screen is Login (0)"},
        {"open Nowhere\n", 1, "no such screen"},
        {"wait-until exclam shown 0.5 true\n", 1,
         "waited 0.5 s for exclam shown to be \"true\", it is \"false\""},
        {"wait-until exclam shown soon true\n", 2, "not understood"},
        {"fly away\n", 2, "line 1 not understood"},
        {"wait soon\n", 2, "not understood"},
        {"expect logId colour red\n", 2, "unknown property colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The output builds up between runs, so a message left by an earlier case could satisfy
        // this one.
        out.str("");
        EXPECT_EQ(run(c.script), c.code);
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
    }
}

// A quit is sticky, so each script gets a terminal of its own.
struct QuitCase {
    std::string script;
    int code;
    std::string said;
};
// GoogleTest finds this function by its name and signature, and prints the script instead of the
// raw bytes of the struct.
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.script;
}

// The fixture is constructed anew for each parameter, which is what gives a script its own
// terminal.
class HeadlessDriverQuitTest : public HeadlessDriverTest,
                               public ::testing::WithParamInterface<QuitCase> {};

TEST_P(HeadlessDriverQuitTest, TerminalQuittingWithLinesLeftFailsTheScript) {
    EXPECT_EQ(run(GetParam().script), GetParam().code);
    EXPECT_NE(out.str().find(GetParam().said), std::string::npos) << out.str();
}

// Comments and blank lines after the quit do not count as lines left, and an expect-quit straight
// after it passes. Once another line stands in between, the expect-quit is counted too: wait 1 and
// expect-quit make 2 lines that did not run.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeadlessDriverQuitTest,
    ::testing::Values(
        QuitCase{"click exitFunc\n", 0, "the terminal quit at line 1"},
        QuitCase{"click exitFunc\n# nothing after\n\n", 0, "the terminal quit at line 1"},
        QuitCase{"click exitFunc\nexpect-quit\n", 0, "the terminal quit at line 1"},
        QuitCase{"click exitFunc\nexpect-screen Login\nexpect exclam shown true\n", 1,
                 "the terminal quit at line 1; 2 lines did not run"},
        QuitCase{"click exitFunc\nwait 1\nexpect-quit\n", 1, "2 lines did not run"},
        QuitCase{"click exitFunc\nwait 1\n", 1, "1 line did not run"},
        QuitCase{"expect-quit\n", 1, "expected the terminal to quit, it is running screen Login"}));

TEST_F(HeadlessDriverTest, SimulatedClockKeepsToTheWallClockWhileATransferIsInFlight) {
    using Wall = std::chrono::steady_clock;
    ScriptRunner runner(runtime, true, out);
    // Nothing in flight: thirty simulated seconds take next to no wall time.
    auto started = Wall::now();
    double before = runtime.timeSinceStart();
    ASSERT_EQ(runner.step("wait 30"), 0);
    EXPECT_GE(runtime.timeSinceStart() - before, 30.0);
    // The limit is far above what the frames need, so a slow machine passes while a runner that
    // slept through the 30 seconds fails.
    EXPECT_LT(Wall::now() - started, std::chrono::seconds(10));

    // A sign-in call that has not been answered: the simulated clock goes no faster than the
    // wall clock, and the reply still finds its call waiting.
    http.responder = nullptr;
    ASSERT_EQ(runner.run("type logId 1001\ntype passwordId pw\nclick EnterFunc\n"), 0);
    // Without a responder the request stays pending until the test answers it further down.
    ASSERT_EQ(http.pendingCount(), 1u);
    started = Wall::now();
    before = runtime.timeSinceStart();
    ASSERT_EQ(runner.step("wait 0.25"), 0);
    const double simulated = runtime.timeSinceStart() - before;
    const double wall = std::chrono::duration<double>(Wall::now() - started).count();
    EXPECT_GE(simulated, 0.25);
    // Time moves in whole frames, so the simulated clock may be ahead of the wall clock by one of
    // them.
    EXPECT_LE(simulated, wall + ScriptRunner::kFrameSeconds);
    http.replyBody(R"({"LoginClient_Result":[{"Status":true,"BALANCE_POINTS":750,)"
                   R"("AgentID":"A","version":"9.9.9"}]})");
    EXPECT_EQ(runner.run("wait 1.5\nexpect-screen Vorla\n"), 0) << out.str();
}

TEST_F(HeadlessDriverTest, SharedClockMovesWithEveryFrameAndStandsStillWhileHeld) {
    test::TempFolder folder;
    std::string error;
    // The shared clock starts at 09:00 UTC on 24 December 2026, and its movement is measured from
    // there.
    const auto start =
        std::chrono::sys_days{std::chrono::December / 24 / 2026} + std::chrono::hours(9);
    const auto clock = ClockFile::open(folder / "clock", start, error);
    ASSERT_TRUE(clock) << error;
    ScriptRunner runner(runtime, true, out);
    runner.setSharedClock(clock.get());
    // A hold ends when a line can be read, and this stream has exactly one to give.
    std::istringstream input("go on\n");
    runner.setInput(&input);
    const auto movedBy = [&] {
        return std::chrono::duration<double>(clock->now() - start).count();
    };

    const double before = runtime.timeSinceStart();
    ASSERT_EQ(runner.step("wait 30"), 0);
    const double simulated = runtime.timeSinceStart() - before;
    EXPECT_GE(simulated, 30.0);
    // A wait may overshoot by part of a frame, so the shared clock is compared with the time that
    // really passed and not with 30.
    EXPECT_NEAR(movedBy(), simulated, 1e-6);

    // Held: said, and no time passes for either clock until the line comes.
    ASSERT_EQ(runner.step("hold ticket-saved"), 0);
    EXPECT_NE(out.str().find("held ticket-saved\n"), std::string::npos) << out.str();
    EXPECT_EQ(runtime.timeSinceStart() - before, simulated);
    EXPECT_NEAR(movedBy(), simulated, 1e-6);
    // Reaching the end of the stream shows that the hold consumed its line.
    EXPECT_EQ(input.peek(), std::char_traits<char>::eof());
    // A hold without a name is not understood, so it returns at once and does not wait for input.
    EXPECT_EQ(runner.step("hold"), 2);
}

// A game screen in small: the ticket check's field (where a scan goes) and another field that
// acts on Enter, as the account panel's points field sends the points.
class ScanningTest : public HeadlessDriverTest {
  protected:
    ScanningTest() {
        runtime.registerScreen(5, "Game", [this](Runtime& r) {
            auto screen = std::make_unique<Screen>(r, "Game", 5);
            Node& scan = screen->root().textInput("scanNum");
            // The handlers record the text at the moment of Enter, so a test can see which field
            // was submitted and with what.
            scan.onSubmit = [this, &scan] { checked.push_back(scan.text()); };
            Node& points = screen->root().textInput("points");
            points.onSubmit = [this, &points] { sent.push_back(points.text()); };
            // This names the field that receives a scan, whichever field has the keyboard.
            screen->setScanInput("scanNum");
            return screen;
        });
    }
    std::vector<std::string> checked;
    std::vector<std::string> sent;
};

// Key lines one frame apart are a scanner's burst; `wait 0.1` between them is a person typing.
TEST_F(ScanningTest, ABurstGoesToTheTicketCheckFromAnyFieldAndTheFieldKeepsItsText) {
    // Four digits in a burst are enough for a code, and two are not. A function key splits a
    // burst, so 48 and 21 around F2 are two short ones and stay in the points field as 4821. A
    // recognised scan is taken back out of the field it was keyed into, which is why the points
    // still read 12 in the first case.
    const struct {
        const char* what;
        std::string script;
        std::string points;
        std::string scanNum;
        std::vector<std::string> checked;
        std::vector<std::string> sent;
    } cases[] = {
        {"a scan while the points field has the keyboard",
         "type points 12\nfocus points\nkey 4\nkey 8\nkey 2\nkey 1\nkey 3\nkey Enter\n",
         "12",
         "48213",
         {"48213"},
         {}},
        {"a scan into the ticket check replaces what was typed there",
         "type scanNum 77\nfocus scanNum\nkey 9\nkey 0\nkey 0\nkey 1\nkey Enter\n",
         "",
         "9001",
         {"9001"},
         {}},
        {"the retailer typing the points and Enter",
         "focus points\nkey 5\nwait 0.1\nkey 0\nwait 0.1\nkey 7\nwait 0.1\nkey Backspace\n"
         "wait 0.1\nkey Enter\n",
         "50",
         "",
         {},
         {"50"}},
        {"a burst too short to be a code",
         "focus points\nkey 4\nkey 2\nkey Enter\n",
         "42",
         "",
         {},
         {"42"}},
        {"a burst cut by a function key",
         "focus points\nkey 4\nkey 8\nkey F2\nkey 2\nkey 1\nkey Enter\n",
         "4821",
         "",
         {},
         {"4821"}},
        {"keys without a field's keyboard",
         "focus\nkey 4\nkey 8\nkey 2\nkey 1\nkey Enter\n",
         "",
         "4821",
         {"4821"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These lists belong to the fixture and outlive the screen, so the previous case has to be
        // cleared by hand.
        checked.clear();
        sent.clear();
        // Opening the screen again gives empty fields, and the wait keeps the new keys apart from
        // the last ones of the previous case.
        ASSERT_EQ(run("open Game\nwait 0.2\n" + c.script), 0) << out.str();
        const Node& root = runtime.currentScreen()->root();
        EXPECT_EQ(root.find("points")->text(), c.points);
        EXPECT_EQ(root.find("scanNum")->text(), c.scanNum);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(ScanningTest, KeysIntoAFieldThatIsNotThereFailTheScript) {
    // The result is 1 and not 2 because both lines are well formed; it is the key that finds no
    // field to go to.
    EXPECT_EQ(run("open Game\nfocus nowhere\nkey 4\n"), 1);
    EXPECT_NE(out.str().find("cannot key into nowhere: no such text input shown"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace dd
