/*
 * Starts real programs through ProcessLauncher and checks how their ends, failures and arguments
 * are reported. start returns an id or a reason for refusal, and pollFinished later hands out the
 * ends under those ids, so the tests poll until the expected number has arrived. Small shell
 * scripts in a temporary folder stand in for programs with a chosen exit code, signal or running
 * time.
 */
#include "platform/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/TempFolder.h"

namespace dd {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

// Collects ends as the UI thread would, frame by frame, with a bound that only stops a broken
// launcher from hanging the suite.
std::map<ProcessId, ProcessResult> waitForEnds(ProcessLauncher& launcher, std::size_t count) {
    // Gathers ends over several polls, because programs finish at different times and in no fixed
    // order. When the time runs out the map is returned with fewer entries than asked for, so
    // callers must check its size before using it.
    std::map<ProcessId, ProcessResult> ends;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (ends.size() < count && std::chrono::steady_clock::now() < giveUp) {
        for (auto& [id, result] : launcher.pollFinished()) ends.emplace(id, std::move(result));
        std::this_thread::sleep_for(2ms);
    }
    return ends;
}

std::filesystem::path writeScript(const TempFolder& folder, const char* name, const char* body) {
    const auto path = folder / name;
    // The stream is a temporary and closes at the end of this statement. That matters because
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(ProcessLauncher, ReportsEachProgramsExit) {
    TempFolder folder;
    // $$ is the shell's own process id, so the script ends by signal 15 and not by a normal exit.
    // That is reported as 128 + 15 = 143 together with an error text, while a plain non-zero exit
    // such as 7 carries no error.
    const auto killsItself = writeScript(folder, "killed.sh", "kill -TERM $$");
    const auto exits7 = writeScript(folder, "seven.sh", "exit 7");
    struct Case {
        std::vector<std::string> argv;
        int exitCode;
        bool hasError;
    };
    const Case cases[] = {
        {{"/bin/true"}, 0, false},     {{"/bin/false"}, 1, false},
        {{"true"}, 0, false},  // found through PATH
        {{exits7.string()}, 7, false}, {{killsItself.string()}, 128 + 15, true},
    };
    ProcessLauncher launcher;
    // Links each id to its row, since ends may arrive in another order than the starts. The
    // pointers stay valid because the table outlives the map.
    std::map<ProcessId, const Case*> started;
    for (const auto& c : cases) {
        std::string error;
        const auto id = launcher.start(c.argv, &error);
        ASSERT_TRUE(id.has_value()) << error;
        started[*id] = &c;
    }
    const auto ends = waitForEnds(launcher, std::size(cases));
    ASSERT_EQ(ends.size(), std::size(cases));
    for (const auto& [id, result] : ends) {
        const auto& c = *started.at(id);
        SCOPED_TRACE(c.argv[0]);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(!result.error.empty(), c.hasError) << result.error;
    }
    EXPECT_EQ(launcher.running(), 0u);
    // Each end is handed out once, so a further poll has nothing left to give.
    EXPECT_TRUE(launcher.pollFinished().empty());
}

TEST(ProcessLauncher, ProgramThatCannotStartIsRefusedWithAReason) {
    TempFolder folder;
    std::ofstream(folder / "not-executable") << "data";
    struct Case {
        std::vector<std::string> argv;
        const char* reason;
    };
    // These failures must come back from start itself, not later as an exit code. The third file
    // exists but is created without execute permission, which gives a different reason from a
    // missing one.
    const Case cases[] = {
        {{"/nonexistent/program"}, "No such file"},
        {{"drawdesk-no-such-program-on-path"}, "No such file"},
        {{(folder / "not-executable").string()}, "Permission denied"},
        {{}, "no program"},
        {{""}, "no program"},
    };
    ProcessLauncher launcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "(empty)" : c.argv[0]);
        std::string error;
        EXPECT_FALSE(launcher.start(c.argv, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(launcher.running(), 0u);
}

TEST(ProcessLauncher, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    TempFolder folder;
    const auto out = folder / "argv.bin";
    // The script takes its first argument as the output path, shifts it away and writes each
    // remaining argument followed by a NUL. The quoted $@ keeps the arguments apart and unchanged,
    // so any difference comes from the launcher.
    const auto script =
        writeScript(folder, "record.sh", "out=$1; shift; printf '%s\\0' \"$@\" > \"$out\"");
    // A shell would split, expand or run most of these. The second would create the file injected,
    // whose absence is checked at the end.
    const std::vector<std::string> args = {
        "two words",  "a;touch " + (folder / "injected").string(),
        "$HOME",      "'quoted'",
        "",           "*",
        "back`tick`", "line\nbreak",
        "|&>",
    };
    std::vector<std::string> argv = {script.string(), out.string()};
    argv.insert(argv.end(), args.begin(), args.end());

    ProcessLauncher launcher;
    std::string error;
    ASSERT_TRUE(launcher.start(argv, &error).has_value()) << error;
    const auto ends = waitForEnds(launcher, 1);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.begin()->second.exitCode, 0);

    std::ifstream in(out, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> received;
    std::string all = text.str();
    // Splits at the NUL that follows every argument, so a line break inside one does no harm: two
    // words, NUL, $HOME, NUL gives two entries. The last NUL ends the text and adds no extra
    // entry.
    for (std::size_t start = 0; start < all.size();) {
        const auto end = all.find('\0', start);
        received.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(received, args);
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
}

TEST(ProcessLauncher, LongRunningProgramIsReportedOnlyWhenItEnds) {
    TempFolder folder;
    const auto gate = folder / "gate";
    // The script loops until the gate file appears, so the test decides when it ends and does not
    // depend on a guessed running time.
    const auto script =
        writeScript(folder, "wait.sh", "while [ ! -e \"$1\" ]; do sleep 0.01; done; exit 3");
    ProcessLauncher launcher;
    std::string error;
    const auto id = launcher.start({script.string(), gate.string()}, &error);
    ASSERT_TRUE(id.has_value()) << error;
    // Gives a launcher that reports too early time to show it. The script cannot end in this
    // pause, because the gate does not exist yet.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(launcher.pollFinished().empty());
    EXPECT_EQ(launcher.running(), 1u);

    // Creating the file is what releases the script; its content is not read.
    std::ofstream(gate) << "go";
    const auto ends = waitForEnds(launcher, 1);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.begin()->first, *id);
    EXPECT_EQ(ends.begin()->second.exitCode, 3);
}

}  // namespace
}  // namespace dd
