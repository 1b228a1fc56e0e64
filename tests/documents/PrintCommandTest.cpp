/*
 * Runs PrintCommand against small shell scripts that take the place of the print and status
 * programs and record their arguments in a file named args beside them. print starts a job and
 * returns at once; its end is picked up by later polling, which then runs the callback given to
 * print. The tests therefore poll until a flag set by the callback changes, and only then look at
 * the pending count, the last failure and the printer state.
 */
#include "platform/PrintCommand.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "support/PrintScript.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using test::pollUntil;
using test::readText;
using test::TempFolder;
using test::writePrintScript;

TEST(PrintCommand, RunsTheCommandWithoutAShell) {
    TempFolder folder;
    const auto script = writePrintScript(folder.path());
    // A name a shell would expand, split or run.
    const auto file = folder.path() / "-x $(touch pwned) ;512(3_05(150(.pdf";
    struct Case {
        std::string printer;
        std::string args;
    };
    // The two dashes end the options, so what follows can only be a file name. A printer is passed
    // as "-d" and its name, and the name stays one argument in spite of its space.
    const Case cases[] = {
        {"", "--\n" + file.string() + "\n"},
        {"Counter Printer", "-d\nCounter Printer\n--\n" + file.string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        // The scripts add to this file, so the arguments of the previous case have to go first.
        std::filesystem::remove(folder.path() / "args");
        PrintCommand command(script.string(), c.printer);
        std::string error;
        int ends = 0;
        // Starts with a text, so the check for no failure passes only if the callback has really
        // stored an empty result.
        std::optional<std::string> failure = "not called";
        const auto id = command.print(file, &error, [&](const std::optional<std::string>& f) {
            ++ends;
            failure = f;
        });
        ASSERT_TRUE(id.has_value()) << error;
        // A job counts as pending until polling has taken up its end, however quickly the script
        // finishes.
        EXPECT_EQ(command.pending(), 1u);
        ASSERT_TRUE(pollUntil(command, [&] { return ends > 0; }));
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(command.pending(), 0u);
        EXPECT_EQ(readText(folder.path() / "args"), c.args);
        // A relative name, because a shell would have created the file in the current folder.
        EXPECT_FALSE(std::filesystem::exists("pwned"));
        // Polling again after the end must not run the callback a second time.
        command.poll();
        EXPECT_EQ(ends, 1);
    }
}

TEST(PrintCommand, SpoolerRefusalComesBackAsTheEndsError) {
    TempFolder folder;
    struct Case {
        const char* body;
        const char* error;
    };
    // "kill -KILL $$" makes the script end itself by a signal, which has to be told apart from a
    // normal exit with a status.
    const Case cases[] = {
        {"exit 3", "exited with status 3"},
        {"kill -KILL $$", "ended by signal 9"},
        // The spooler's own words, without the program's lead-ins.
        {"echo 'lp: Error - no default destination available.' >&2; exit 1",
         "No default destination available"},
        {"echo 'request refused' >&2; echo 'lp: Destination \"x\" is not accepting jobs.' >&2; "
         "exit 1",
         "Destination \"x\" is not accepting jobs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        PrintCommand command(writePrintScript(folder.path(), c.body).string());
        std::string error;
        std::optional<std::string> failure;
        bool ended = false;
        ASSERT_TRUE(command.print("/tmp/x.pdf", &error, [&](const std::optional<std::string>& f) {
            ended = true;
            failure = f;
        }));
        ASSERT_TRUE(pollUntil(command, [&] { return ended; }));
        ASSERT_TRUE(failure.has_value());
        // Looks for a part only, so the message may carry more words around the expected ones.
        EXPECT_NE(failure->find(c.error), std::string::npos) << *failure;
        EXPECT_EQ(command.lastFailure(), *failure);
    }
}

TEST(PrintCommand, HungSpoolerIsEndedAndTheJobReportedFailed) {
    TempFolder folder;
    const auto gate = folder.path() / "gate";
    PrintSetup setup;
    // The script notes its process number before it waits. Nobody opens the gate in this test, so
    // only the time limit can end it.
    setup.command = writePrintScript(folder.path(), "echo $$ > '" + folder.file("pid") + "'\n" +
                                                        test::waitForGate(gate))
                        .string();
    // The end of a job also asks for the printer's state. A program that cannot be started settles
    // that question at once and keeps the machine's own lpstat out of the test.
    setup.statusCommand = "/nonexistent/lpstat";
    setup.timeoutSeconds = 0.3;
    PrintCommand command(setup);
    std::optional<std::string> failure;
    bool ended = false;
    ASSERT_TRUE(command.print("/tmp/x.pdf", nullptr, [&](const std::optional<std::string>& f) {
        ended = true;
        failure = f;
    }));
    ASSERT_TRUE(pollUntil(command, [&] { return ended; }));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("did not answer within 0.3 s"), std::string::npos) << *failure;
    EXPECT_EQ(command.pending(), 0u);
    // The hung program was ended, not left behind.
    const pid_t pid = std::stoi(readText(folder.path() / "pid"));
    // Signal 0 sends nothing and only asks whether the process exists. An ended child still exists
    // until its parent has waited for it, so the polling goes on here.
    EXPECT_TRUE(pollUntil(command, [&] { return ::kill(pid, 0) != 0; }));
}

// What the status program says, and what the screens make of it.
TEST(PrintCommand, PrinterStateComesFromTheStatusProgram) {
    struct Case {
        std::string printer;
        std::string statusBody;
        PrinterState state;
    };
    // With no printer named, the system default counts: without one the answer is NoPrinter even
    // if some printer is idle, and a disabled default is no printer either. A named printer needs
    // no default but has to be listed itself, so "front" fails where only "counter" is reported.
    const Case cases[] = {
        {"",
         "echo 'system default destination: counter'\n"
         "echo 'printer counter is idle.  enabled since Thu Dec 24 07:54:19 2026'",
         PrinterState::Ready},
        {"", "echo 'no system default destination'\necho 'printer counter is idle.'; exit 0",
         PrinterState::NoPrinter},
        {"counter", "echo 'no system default destination'\necho 'printer counter is idle.'",
         PrinterState::Ready},
        {"front", "echo 'printer counter is idle.'", PrinterState::NoPrinter},
        {"",
         "echo 'system default destination: counter'\n"
         "echo 'printer counter disabled since Thu Dec 24 07:54:19 2026 -'",
         PrinterState::NoPrinter},
        {"", "echo 'lpstat: Scheduler is not running.' >&2; exit 1", PrinterState::NoPrinter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusBody);
        TempFolder folder;
        PrintSetup setup;
        setup.printer = c.printer;
        setup.statusCommand = writePrintScript(folder.path(), c.statusBody).string();
        setup.server = "/run/cups/counter.sock";
        PrintCommand command(setup);
        // Nothing is asked on construction; the state stays Unknown until a check has finished.
        EXPECT_EQ(command.state(), PrinterState::Unknown);
        command.checkPrinter();
        // Called while the first check is still running, so it must not start a second program;
        // the recorded arguments below would otherwise appear twice.
        command.checkPrinter();
        ASSERT_TRUE(pollUntil(command, [&] { return !command.busy(); }));
        EXPECT_EQ(command.state(), c.state);
        // One check at a time, told which spooler to ask.
        EXPECT_EQ(readText(folder.path() / "args"), "-h\n/run/cups/counter.sock\n-d\n-p\n");
    }
    PrintSetup missing;
    missing.statusCommand = "/nonexistent/lpstat";
    PrintCommand command(missing);
    // The failed start is known at once, so the state is right without any polling.
    command.checkPrinter();
    EXPECT_EQ(command.state(), PrinterState::NoPrinter);
    EXPECT_EQ(printerStateText(command.state()), "No printer");
}

TEST(PrintCommand, JobEndAsksThePrinterAgainAndAFailureStaysUntilAJobGoesThrough) {
    TempFolder folder;
    // Each script records its arguments in its own folder, so the print job's arguments do not mix
    // with those of the status program.
    TempFolder statusFolder;
    // The print script reads its exit status from this file, so one and the same command can fail
    // first and succeed later.
    const auto outcome = folder.path() / "outcome";
    std::ofstream(outcome) << "1\n";
    PrintSetup setup;
    setup.command = writePrintScript(folder.path(), "echo 'lp: paper jam.' >&2\nexit $(cat '" +
                                                        outcome.string() + "')")
                        .string();
    // Names a default destination without any line about the printer itself, which is enough for
    // Ready.
    setup.statusCommand =
        writePrintScript(statusFolder.path(), "echo 'system default destination: counter'")
            .string();
    PrintCommand command(setup);
    const auto printOnce = [&] {
        bool ended = false;
        ASSERT_TRUE(command.print("/tmp/x.pdf", nullptr, [&](const auto&) { ended = true; }));
        // The job's end starts a printer check, so the wait covers that check as well; the state
        // read afterwards is then final.
        ASSERT_TRUE(pollUntil(command, [&] { return ended && !command.busy(); }));
    };
    printOnce();
    // The status program reports a usable printer here too, but the failed job takes precedence
    // over its answer.
    EXPECT_EQ(command.state(), PrinterState::LastJobFailed);
    // "lp: paper jam." loses the program name and the full stop and gets a capital letter.
    EXPECT_EQ(command.lastFailure(), "Paper jam");
    EXPECT_EQ(printerStateText(command.state()), "Last print failed");
    std::ofstream(outcome) << "0\n";
    printOnce();
    EXPECT_EQ(command.state(), PrinterState::Ready);
    EXPECT_EQ(command.lastFailure(), "");
    // Each job's end asked the spooler again.
    EXPECT_EQ(readText(statusFolder.path() / "args"), "-d\n-p\n-d\n-p\n");
}

TEST(PrintCommand, MissingCommandFailsAtStartAndNeverEnds) {
    PrintCommand command("/nonexistent/lp");
    std::string error;
    bool ended = false;
    // A failed start is reported by the empty return value and the error text alone. The callback
    // is dropped, so a caller must handle this case itself and not wait for an end.
    EXPECT_FALSE(command.print("/tmp/x.pdf", &error, [&](const auto&) { ended = true; }));
    EXPECT_NE(error.find("/nonexistent/lp"), std::string::npos) << error;
    EXPECT_EQ(command.pending(), 0u);
    EXPECT_EQ(command.lastFailure(), error);
    command.poll();
    EXPECT_FALSE(ended);
}

TEST(PrintCommand, SettingsNameCommandAndPrinter) {
    const auto defaults = PrintCommand::fromSettings(Settings{});
    EXPECT_EQ(defaults->command(), "lp");
    EXPECT_EQ(defaults->printer(), "");
    Settings settings;
    settings.set("print.command", "/usr/bin/lpr-wrapper");
    settings.set("print.printer", "front-desk");
    // Not a number. The value must not keep the command from being built or disturb the other two
    // settings.
    settings.set("print.timeout", "soon");
    const auto configured = PrintCommand::fromSettings(settings);
    EXPECT_EQ(configured->command(), "/usr/bin/lpr-wrapper");
    EXPECT_EQ(configured->printer(), "front-desk");
}

}  // namespace
}  // namespace dd
