/*
 * Exercises a clock whose time lives in a file, so that processes opening the same file share one
 * moving time. One test creates the clock, advances it from a forked child, then reads the result
 * in the parent and through a second opening. The other hands the opener paths that cannot be
 * clocks and checks that the error names the path and existing data stays unchanged.
 */
#include "platform/ClockFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileClock.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using namespace std::chrono;

const ClockFile::TimePoint kStart = sys_days{2026y / December / 24} + 9h + 30min;

TEST(ClockFileTest, ANewFileStartsAtTheGivenTimeAndEveryProcessSeesEveryAdvance) {
    test::TempFolder folder;
    std::string error;
    const auto clock = ClockFile::open(folder / "clock", kStart, error);
    ASSERT_TRUE(clock) << error;
    EXPECT_EQ(clock->now(), kStart);
    EXPECT_EQ(std::filesystem::file_size(folder / "clock"), ClockFile::kSize);

    // Another process maps the same file and moves it on; this one reads the move.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childError;
        // The child brings a start one day later, which must be ignored because the file already
        // holds a time.
        const auto other = ClockFile::open(folder / "clock", kStart + 24h, childError);
        // _exit ends the child without running destructors or returning into the test runner,
        // where it would repeat the remaining tests.
        if (!other || other->now() != kStart) _exit(1);
        other->advance(90s);
        other->advance(nanoseconds(250));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The wait above ensures both advances are done before this read; the 250 ns show that steps
    // below a microsecond are kept.
    EXPECT_EQ(clock->now(), kStart + 90s + nanoseconds(250));

    // An existing clock keeps its time, whatever start the opener brings; the terminal's clock
    // reads it.
    const auto again = ClockFile::open(folder / "clock", kStart - 1h, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->now(), kStart + 90s + nanoseconds(250));
    const FileClock terminalClock(*again);
    EXPECT_EQ(terminalClock.utcNow(), again->now());
    EXPECT_EQ(terminalClock.localNow(), SystemClock::toLocal(again->now()));
}

TEST(ClockFileTest, WhatIsNotAClockFileIsRefusedAndLeftAsItWas) {
    test::TempFolder folder;
    const std::string text(100, 'x');
    std::ofstream(folder / "database") << text;
    std::filesystem::create_directory(folder / "folder");
    for (const std::string name : {"database", "folder", "missing/clock"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(ClockFile::open(folder / name, kStart, error));
        EXPECT_NE(error.find((folder / name).string()), std::string::npos) << error;
    }
    std::ifstream in(folder / "database");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
}  // namespace dd
