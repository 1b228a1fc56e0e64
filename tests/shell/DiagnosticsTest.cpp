/*
 * Checks the on-screen copy of the log, its copy on disk and the template demonstration. A message
 * passed to the log reaches an object on the open screen, which adds it to a pane of limited
 * length and appends it to a file. The demonstration copies a PDF into a shared folder and hands
 * the copy to the opener, or logs an error if that fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/DemoScript.h"
#include "shell/testingDebug.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DiagnosticsTest : public test::ShellFixture {
  protected:
    // The result of the search is dereferenced unchecked, so a screen that carries the object must
    // be open before this is called.
    testingDebug& mirror() {
        return *dynamic_cast<testingDebug*>(runtime.currentScreen()->findObject("testingDebug"));
    }
};

TEST_F(DiagnosticsTest, PaneKeepsTheLastSevenHundredCharacters) {
    open(screens::kLogin);
    // In the pane a newline comes before a message, after this opening line. The text grows to 10
    // + 10 * 10 + 90 * 11 = 1100 characters, so the first 400 fall away.
    std::string all = "*begin log";
    for (int i = 0; i < 100; ++i) {
        const std::string message = "message " + std::to_string(i);
        Log::write(message);
        all += "\n" + message;
    }
    ASSERT_GT(all.size(), 1000u);
    EXPECT_EQ(mirror().myLog(), all.substr(all.size() - 700));
    EXPECT_EQ(node("myLog").text(), mirror().myLog());
}

TEST_F(DiagnosticsTest, FirstMessageCreatesTheLogFileAndLaterOnesAppendToIt) {
    open(screens::kLogin);
    Log::write("first");
    const std::string file = mirror().filename();
    EXPECT_EQ(file, (context.folders.desktop / "YOUR_LOGS" / "log-1234.txt").string());
    Log::write("second");
    EXPECT_EQ(mirror().filename(), file);
    // In the file a newline ends each message instead of preceding it.
    EXPECT_EQ(readAll(file), "first\nsecond\n");
}

TEST_F(DiagnosticsTest, UnwritableLogFolderLosesTheFileCopyOnly) {
    // A regular file at the desktop path makes it impossible to create the log folder below it.
    std::ofstream(context.folders.desktop.string()) << "a file where the folder should be";
    open(screens::kLogin);
    Log::write("kept on screen");
    EXPECT_NE(mirror().myLog().find("kept on screen"), std::string::npos);
}

TEST_F(DiagnosticsTest, SpaceKeyShowsAndHidesThePane) {
    open(screens::kLogin);
    EXPECT_TRUE(node("myLog").shown());
    runtime.keyDown(Key::of(KeyCode::Space));
    frames(1);
    EXPECT_FALSE(node("myLog").shown());
    // A frame without a new key press must not toggle the pane again.
    frames(1);
    EXPECT_FALSE(node("myLog").shown());
    runtime.keyDown(Key::of(KeyCode::Space));
    frames(1);
    EXPECT_TRUE(node("myLog").shown());
}

TEST_F(DiagnosticsTest, TemplateDemonstrationCopiesAndOpensTheDocument) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the copy starts.
    std::ofstream(context.folders.installedData / "template.pdf") << "%PDF-1.4 template";
    open(screens::kLogin);
    const fs::path mainDir = folder.path() / "shared";
    runtime.currentScreen()->addObject(std::make_unique<DemoScript>(context, mainDir));
    frames(3);
    const fs::path copy = mainDir / "Test Documents" / "template.pdf";
    EXPECT_EQ(readAll(copy), "%PDF-1.4 template");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], std::make_pair(copy.string(), std::string("application/pdf")));
}

TEST_F(DiagnosticsTest, MissingTemplateIsLoggedAsAnError) {
    // No template is written in this test, so the copy has no source and nothing may be opened.
    open(screens::kLogin);
    runtime.currentScreen()->addObject(std::make_unique<DemoScript>(context, folder.path()));
    frames(3);
    EXPECT_TRUE(loggedContaining("Error while loading template PDF: "));
    EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
}  // namespace dd
