#include "platform/PrintCommand.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"", "--\n" + file.string() + "\n"},
        {"Counter Printer", "-d\nCounter Printer\n--\n" + file.string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        std::filesystem::remove(folder.path() / "args");
        PrintCommand command(script.string(), c.printer);
        std::string error;
        int ends = 0;
        std::optional<std::string> failure = "not called";
        const auto id = command.print(file, &error, [&](const std::optional<std::string>& f) {
            ++ends;
            failure = f;
        });
        ASSERT_TRUE(id.has_value()) << error;
        EXPECT_EQ(command.pending(), 1u);
        ASSERT_TRUE(pollUntil(command, [&] { return ends > 0; }));
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(command.pending(), 0u);
        EXPECT_EQ(readText(folder.path() / "args"), c.args);
        EXPECT_FALSE(std::filesystem::exists("pwned"));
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
    const Case cases[] = {
        {"exit 3", "exited with status 3"},
        {"kill -KILL $$", "ended by signal 9"},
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
        EXPECT_NE(failure->find(c.error), std::string::npos) << *failure;
    }
}

TEST(PrintCommand, MissingCommandFailsAtStartAndNeverEnds) {
    PrintCommand command("/nonexistent/lp");
    std::string error;
    bool ended = false;
    EXPECT_FALSE(command.print("/tmp/x.pdf", &error, [&](const auto&) { ended = true; }));
    EXPECT_NE(error.find("/nonexistent/lp"), std::string::npos) << error;
    EXPECT_EQ(command.pending(), 0u);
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
    const auto configured = PrintCommand::fromSettings(settings);
    EXPECT_EQ(configured->command(), "/usr/bin/lpr-wrapper");
    EXPECT_EQ(configured->printer(), "front-desk");
}

}  // namespace
}  // namespace dd
