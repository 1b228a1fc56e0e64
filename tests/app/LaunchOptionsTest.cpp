/*
 * Checks how LaunchOptions::parse turns an argument list into options, or into an empty result
 * with an error text, and where the default settings file lies. Accepted command lines are
 * compared field by field; refused ones sit in a table that pairs each with a fragment of its
 * message. The last test changes the process environment, so it puts XDG_CONFIG_HOME back at its
 * end.
 */
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace dd {
namespace {

TEST(LaunchOptions, ReadsEveryOptionInEitherForm) {
    std::string error;
    // The -platform pair is Qt's own option: it must neither fail the parse nor turn up among the
    // overrides.
    const auto options =
        LaunchOptions::parse({"--settings", "/etc/dd.conf", "--set", "url.card16=http://a/",
                              "--set=app.productName=x", "--backoffice=http://127.0.0.1:9000",
                              "--windowed", "-platform", "offscreen", "--customer-display", "1"},
                             &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->settingsFile, "/etc/dd.conf");
    // The comparison includes order: both spellings of --set come first, as typed, then
    // --customer-display 1, which arrives as display.customer=1.
    const std::vector<std::pair<std::string, std::string>> overrides{
        {"url.card16", "http://a/"}, {"app.productName", "x"}, {"display.customer", "1"}};
    EXPECT_EQ(options->overrides, overrides);
    EXPECT_EQ(options->backoffice, "http://127.0.0.1:9000");
    EXPECT_TRUE(options->windowed);
    EXPECT_FALSE(options->headless);
}

TEST(LaunchOptions, HeadlessRunTakesScriptAndSimulatedTime) {
    std::string error;
    const auto options = LaunchOptions::parse(
        {"--headless", "--script", "run.txt", "--simulated-time", "--clock-file", "clock"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->script, "run.txt");
    EXPECT_TRUE(options->simulatedTime);
    EXPECT_EQ(options->clockFile, "clock");
}

// Without --version, a lone --headless is refused for want of --script.
TEST(LaunchOptions, VersionNeedsNothingElse) {
    std::string error;
    const auto options = LaunchOptions::parse({"--headless", "--version"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->version);
}

TEST(LaunchOptions, RejectsWhatMakesNoSense) {
    // A value can be missing in several ways: nothing follows --settings, "=value" has no key, and
    // "--clock-file=" carries an empty one. The -1 is taken as the option's value and refused as a
    // screen number, not reported as a missing value.
    const struct {
        std::vector<std::string> args;
        std::string errorPart;
    } cases[] = {
        {{"--settings"}, "--settings needs a value"},
        {{"--set", "novalue"}, "key=value"},
        {{"--set", "=value"}, "key=value"},
        {{"--widowed"}, "unknown option --widowed"},
        {{"--windowed=yes"}, "takes no value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--script", "run.txt"}, "go with --headless"},
        {{"--simulated-time"}, "go with --headless"},
        {{"--headless", "--script", "run.txt", "--clock-file", "clock"},
         "--clock-file goes with --headless --simulated-time"},
        {{"--headless", "--script", "run.txt", "--simulated-time", "--clock-file="},
         "--clock-file needs a file"},
        {{"--customer-display"}, "--customer-display needs a value"},
        {{"--customer-display", "-1"}, "needs a screen number"},
        {{"--customer-display=left"}, "needs a screen number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        EXPECT_FALSE(LaunchOptions::parse(c.args, &error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(LaunchOptions, DefaultSettingsFileFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; after this, `saved` only tells
    // whether the variable was set.
    const std::string restore = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(LaunchOptions::defaultSettingsFile(), "/cfg/drawdesk/drawdesk.conf");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(LaunchOptions::defaultSettingsFile(),
                  std::string(home) + "/.config/drawdesk/drawdesk.conf");
    }
    if (saved) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
}

}  // namespace
}  // namespace dd
