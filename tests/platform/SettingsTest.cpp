/*
 * Checks how settings are read from text, files and command-line arguments, and how Folders
 * derives its directories from settings and environment. The settings tests feed in odd spacing,
 * comments and broken lines, then check the values and the reported error. The folder tests pass
 * their own lookup function for environment variables, so the variables of the test process play
 * no part. Where several sources name a folder, a setting wins over the environment, and the
 * environment over the default.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/Folders.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using test::TempFolder;

TEST(Settings, ReadsKeyValueLinesSkippingCommentsAndBlankLines) {
    TempFolder folder;
    // The unnamed stream closes at the end of this statement, so the text is in the file before it
    // is loaded.
    std::ofstream(folder / "drawdesk.conf") << "# the back office\n"
                                               "backoffice = http://127.0.0.1:8080\n"
                                               "\n"
                                               "  url.card16=http://10.0.0.5/card16/Home/  \r\n"
                                               "app.productName = \"  spaced  \"\n"
                                               "empty =\n"
                                               "query = a=b&c=d\n"
                                               "   # indented comment\n"
                                               "timeout = 12";
    std::string error;
    const auto settings = Settings::load(folder / "drawdesk.conf", &error);

    EXPECT_EQ(error, "");
    // A line is split at its first equals sign, so "query" keeps the later ones. Spaces and the
    // carriage return around a value go, but quotes keep the spaces inside them, and the last line
    // counts without a newline. The comparator is part of the map's type and must match that of
    // values() for the comparison to compile.
    const std::map<std::string, std::string, std::less<>> expected = {
        {"backoffice", "http://127.0.0.1:8080"},
        {"url.card16", "http://10.0.0.5/card16/Home/"},
        {"app.productName", "  spaced  "},
        {"empty", ""},
        {"query", "a=b&c=d"},
        {"timeout", "12"},
    };
    EXPECT_EQ(settings.values(), expected);
    EXPECT_EQ(settings.getInt("timeout"), 12);
    // A key with an empty value is present, unlike a key that was never given.
    EXPECT_TRUE(settings.has("empty"));
    EXPECT_FALSE(settings.has("missing"));
    EXPECT_EQ(settings.get("missing", "fb"), "fb");
}

TEST(Settings, MissingFileGivesDefaultsWithoutError) {
    TempFolder folder;
    // Filled beforehand to show that a missing file does not even clear the error.
    std::string error = "untouched";
    const auto settings = Settings::load(folder / "absent.conf", &error);
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(settings.values().empty());
}

TEST(Settings, MalformedLineIsReportedAndSkipped) {
    std::string error;
    const auto settings =
        Settings::parse("a = 1\njust words\n= no key\nb = 2\n", "test.conf", &error);
    EXPECT_EQ(error, "test.conf:2: expected key = value");
    EXPECT_EQ(settings.get("a"), "1");
    EXPECT_EQ(settings.get("b"), "2");
    EXPECT_EQ(settings.values().size(), 2u);
}

TEST(Settings, CommandLineOverridesReplaceFileValues) {
    auto settings = Settings::parse("backoffice = http://file\n", "f", nullptr);
    // Only the first equals sign separates, so the one in the address stays in the value.
    EXPECT_TRUE(settings.setFromArgument("backoffice=http://cli:9/x?a=b"));
    EXPECT_TRUE(settings.setFromArgument("new="));
    // An empty key is refused, while an empty value, as in the line above, is accepted.
    EXPECT_FALSE(settings.setFromArgument("=value"));
    EXPECT_FALSE(settings.setFromArgument("noequals"));
    settings.set("folders.private", "/tmp/p");
    EXPECT_EQ(settings.get("backoffice"), "http://cli:9/x?a=b");
    EXPECT_TRUE(settings.has("new"));
    EXPECT_EQ(settings.get("folders.private"), "/tmp/p");
    // The replaced key, "new" and the folder; the refused arguments left no entry behind.
    EXPECT_EQ(settings.values().size(), 3u);
}

TEST(Settings, GetIntFallsBackUnlessTheWholeValueIsAnInteger) {
    const auto settings = Settings::parse(
        "plain = 42\nnegative = -7\nspaced =  5 \ntrailing = 12abc\nreal = 1.5\nhuge = "
        "99999999999\nempty =\nword = many\n",
        "f", nullptr);
    // Leading digits are not enough: "12abc" and "1.5" give the fallback of -1, and so does
    // 99999999999, which does not fit a 32-bit int. The negative case uses -7 to stay distinct
    // from the fallback.
    const std::pair<const char*, int> cases[] = {
        {"plain", 42}, {"negative", -7}, {"spaced", 5}, {"trailing", -1}, {"real", -1},
        {"huge", -1},  {"empty", -1},    {"word", -1},  {"missing", -1},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(settings.getInt(key, -1), expected);
    }
}

TEST(Folders, ResolvesFromXdgEnvironment) {
    TempFolder folder;
    const auto configWithDesktop = folder / "config-a";
    std::filesystem::create_directories(configWithDesktop);
    // The documents entry comes first, so the reader has to pick the desktop line by its key and
    // not by its place.
    std::ofstream(configWithDesktop / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
           "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    const auto configAbsolute = folder / "config-b";
    std::filesystem::create_directories(configAbsolute);
    std::ofstream(configAbsolute / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"/srv/desk top\"\n";
    const auto configHomeOnly = folder / "config-c";
    std::filesystem::create_directories(configHomeOnly);
    // Only a slash follows $HOME here; the expected result is HOME without a trailing slash.
    std::ofstream(configHomeOnly / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/\"\n";

    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string privateStorage;
        std::string desktop;
    };
    const std::string a = configWithDesktop.string();
    const std::string b = configAbsolute.string();
    const std::string c = configHomeOnly.string();
    // In the first case XDG_CONFIG_HOME names a folder that does not exist, so no user-dirs.dirs
    // is found there and the desktop falls back to HOME/Desktop. In the second, the variable's
    // "/desk" wins over "Schreibtisch" from the file. The last case sets the desktop variable to
    // an empty text, which must count as unset and let the file decide.
    const Case cases[] = {
        {"nothing set beyond HOME",
         {{"HOME", "/home/r"}, {"XDG_CONFIG_HOME", (folder / "none").string()}},
         "/home/r/.local/share/DrawDesk",
         "/home/r/Desktop"},
        {"XDG_DATA_HOME and XDG_DESKTOP_DIR",
         {{"HOME", "/home/r"},
          {"XDG_DATA_HOME", "/data"},
          {"XDG_DESKTOP_DIR", "/desk"},
          {"XDG_CONFIG_HOME", a}},
         "/data/DrawDesk",
         "/desk"},
        {"desktop from user-dirs.dirs relative to HOME",
         {{"HOME", "/home/r"}, {"XDG_CONFIG_HOME", a}},
         "/home/r/.local/share/DrawDesk",
         "/home/r/Schreibtisch"},
        {"desktop from user-dirs.dirs, absolute",
         {{"HOME", "/home/r"}, {"XDG_CONFIG_HOME", b}},
         "/home/r/.local/share/DrawDesk",
         "/srv/desk top"},
        {"desktop set to HOME itself",
         {{"HOME", "/home/r"}, {"XDG_CONFIG_HOME", c}},
         "/home/r/.local/share/DrawDesk",
         "/home/r"},
        {"relative XDG values are ignored",
         {{"HOME", "/home/r"},
          {"XDG_DATA_HOME", "rel/data"},
          {"XDG_DESKTOP_DIR", "desk"},
          {"XDG_CONFIG_HOME", "rel"}},
         "/home/r/.local/share/DrawDesk",
         "/home/r/Desktop"},
        {"empty XDG values are ignored",
         {{"HOME", "/home/r"},
          {"XDG_DATA_HOME", ""},
          {"XDG_DESKTOP_DIR", ""},
          {"XDG_CONFIG_HOME", b}},
         "/home/r/.local/share/DrawDesk",
         "/srv/desk top"},
    };
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.name);
        // Keeps an unset variable (no value) apart from one set to an empty text, which the last
        // case depends on.
        const auto env = [&](std::string_view name) -> std::optional<std::string> {
            const auto it = kase.env.find(std::string(name));
            if (it == kase.env.end()) return std::nullopt;
            return it->second;
        };
        // With no settings and an empty data path, the installed data folder comes from the
        // built-in default.
        const auto folders = Folders::fromSettings(Settings{}, "DrawDesk", {}, env);
        EXPECT_EQ(folders.privateStorage, kase.privateStorage);
        EXPECT_EQ(folders.desktop, kase.desktop);
        EXPECT_EQ(folders.installedData, Folders::kDefaultInstalledData);
    }
}

TEST(Folders, SettingsOverrideTheEnvironmentAndTheDataDefault) {
    const auto env = [](std::string_view name) -> std::optional<std::string> {
        if (name == "HOME") return "/home/r";
        if (name == "XDG_DESKTOP_DIR") return "/desk";
        return std::nullopt;
    };
    // A data path given by the caller replaces the built-in default, but a setting, as below,
    // replaces both.
    EXPECT_EQ(Folders::fromSettings(Settings{}, "P", "/opt/drawdesk/share", env).installedData,
              "/opt/drawdesk/share");

    Settings settings;
    settings.set("folders.private", "/p");
    settings.set("folders.data", "/d");
    settings.set("folders.desktop", "/k");
    const auto folders = Folders::fromSettings(settings, "P", "/opt/drawdesk/share", env);
    // Folders from settings are used as they stand: the product name "P" is not appended, as it is
    // to folders derived from the environment.
    EXPECT_EQ(folders.privateStorage, "/p");
    EXPECT_EQ(folders.installedData, "/d");
    EXPECT_EQ(folders.desktop, "/k");
}

}  // namespace
}  // namespace dd
