/*
 * Checks the two lines that tell the player about the printer and about a terminal clock that is
 * off. The clock text is worked out from the offset in the state, and the printer line shows the
 * newest of several events: a print that ended, a document that failed to open, or the next
 * document. The printer runs a script that fails on purpose, so a test starts an event, waits for
 * it and runs a frame before it reads the lines.
 */
#include "shell/GameStatusLines.h"

#include "support/PrintScript.h"
#include "support/ShellFixture.h"

namespace dd {
namespace {

TEST(GameStatusLines, ClockWarningOnlyBeyondHalfAMinute) {
    struct Case {
        std::optional<double> offset;
        std::string text;
    };
    // Up to 30 seconds either way gives no text. Beyond that the sign is dropped and the minutes
    // are rounded: 31 / 60 is 0.52 and gives 1, and 210 / 60 is 3.5 and gives 4. An unknown offset
    // gives no text either.
    const Case cases[] = {
        {std::nullopt, ""},
        {0, ""},
        {30, ""},
        {-30, ""},
        {31, "Terminal clock is 1 min off"},
        {-31, "Terminal clock is 1 min off"},
        {210, "Terminal clock is 4 min off"},
        {-3600, "Terminal clock is 60 min off"},
    };
    for (const auto& c : cases) {
        AppState state;
        state.clockOffsetSeconds = c.offset;
        // The value after the comparison only labels a failure, with -1 standing for an unknown
        // offset.
        EXPECT_EQ(GameStatusLines::clockText(state), c.text) << c.offset.value_or(-1);
    }
}

class GameStatusLinesTest : public test::ShellFixture {
  protected:
    GameStatusLinesTest() {
        runtime.registerScreen(screens::kVorla, "Vorla", [this](Runtime& r) {
            auto screen = std::make_unique<Screen>(r, "Vorla", screens::kVorla);
            screen->addObject(std::make_unique<GameStatusLines>(*screen, printer, opener, state));
            return screen;
        });
    }
    // The print command runs as a process of its own, so the helper waits for it to end and then
    // gives the screen a frame to show the outcome. A failed ASSERT here leaves this helper but
    // not the calling test.
    void pollPrinter() {
        ASSERT_TRUE(test::pollUntil(printer, [&] { return !printer.busy(); }));
        frames(1);
    }

    // Declared before the printer, whose initializer writes the script into this folder.
    test::TempFolder scripts;
    PrintCommand printer{[this] {
        PrintSetup setup;
        setup.command =
            test::writePrintScript(scripts.path(), "echo 'lp: paper jam.' >&2; exit 1").string();
        // This status program does not exist, so no printer can be found and the line starts as No
        // printer.
        setup.statusCommand = "/nonexistent/lpstat";
        return setup;
    }()};
};

TEST_F(GameStatusLinesTest, ScreenShowsThePrinterAndTheClockUntilTheyAreRight) {
    state.clockOffsetSeconds = 95;
    open(screens::kVorla);
    frames(1);
    pollPrinter();
    EXPECT_EQ(node("printerState").text(), "No printer");
    EXPECT_EQ(node("printerState").state(), "none");
    EXPECT_TRUE(node("clockWarning").shown());
    // 95 seconds are 1.58 minutes, which round to 2.
    EXPECT_EQ(node("clockWarning").text(), "Terminal clock is 2 min off");

    printer.print("/tmp/ticket.pdf", nullptr);
    pollPrinter();
    // The script's message loses its lp: prefix and gains a capital before it is shown. The path
    // of the document goes to the log but not to the screen.
    EXPECT_EQ(node("printerState").text(),
              "Not printed: Paper jam. Press Reprint to print the ticket again.");
    EXPECT_EQ(node("printerState").state(), "failed");
    EXPECT_EQ(node("printerState").color(), "#e5484d");
    EXPECT_TRUE(loggedContaining("Not printed: Paper jam (/tmp/ticket.pdf)"));

    // An offset of 2 seconds is within the 30 allowed, so the warning is hidden at the next frame.
    state.clockOffsetSeconds = 2;
    frames(1);
    EXPECT_FALSE(node("clockWarning").shown());
}

// A document that no viewer showed is told on the printer line, in red, until what comes after
// it is newer: a print that ends, or the next document on its way. A failure from before the
// screen opened is not this screen's to tell.
TEST_F(GameStatusLinesTest, ADocumentNotShownIsToldUntilAPrintOrTheNextDocument) {
    const std::string notShown = "No viewer opened the document: xdg-open exited with status 3";
    opener.fail("No viewer opened the document: before");
    open(screens::kVorla);
    frames(1);
    pollPrinter();
    EXPECT_EQ(node("printerState").text(), "No printer");

    opener.fail(notShown);
    frames(1);
    EXPECT_EQ(node("printerState").text(), notShown);
    EXPECT_EQ(node("printerState").state(), "view-failed");
    EXPECT_EQ(node("printerState").color(), "#e5484d");
    frames(3);
    EXPECT_EQ(node("printerState").text(), notShown) << "it stays until something newer";

    printer.print("/tmp/ticket.pdf", nullptr);
    pollPrinter();
    EXPECT_EQ(node("printerState").text(),
              "Not printed: Paper jam. Press Reprint to print the ticket again.");
    EXPECT_EQ(node("printerState").state(), "failed");

    // The text is the same as for the first failure, so a change of text cannot be what marks a
    // failure as new.
    opener.fail(notShown);
    frames(1);
    EXPECT_EQ(node("printerState").text(), notShown) << "a second failure is told again";
    // Sending the next document clears the viewer's failure, and the older print failure shows
    // again because no later print has replaced it.
    opener.OpenFile("/tmp/ticket.pdf", "application/pdf");
    frames(1);
    EXPECT_EQ(node("printerState").text(),
              "Not printed: Paper jam. Press Reprint to print the ticket again.");
    EXPECT_EQ(node("printerState").state(), "failed");
}

}  // namespace
}  // namespace dd
