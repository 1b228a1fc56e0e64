/*
 * Follows a ticket's PDF through its whole life: written into the folder of its game, printed,
 * renamed when it is cancelled or reprinted, and listed on the reprint panel. The fixture wires a
 * TicketDocument to a real Runtime, screen and PrintCommand, with a fixed clock, a file opener
 * that only records, and a shell script as print program. A test sets the script body and the code
 * switch, calls use, fills in the ticket or puts files into the folder, and then acts through the
 * document's methods or by clicking nodes. Results are read from the disk, the log and the
 * script's recorded arguments, mostly after polling the printer.
 */
#include "documents/TicketDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrintCommand.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/support/LogCapture.h"
#include "server/LoginState.h"
#include "support/FakeHttpClient.h"
#include "support/Fakes.h"
#include "support/PdfTools.h"
#include "support/PrintScript.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using test::pollUntil;
using test::readText;

std::string documentSpaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// The two words on one line with nothing but spaces between them.
bool spacedApart(const std::string& text, const std::string& first, const std::string& second) {
    // Goes on to later places, since the first word may also occur elsewhere in the text.
    for (auto at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
        const auto next = text.find_first_not_of(' ', at + first.size());
        // At least one space is required, and a line break is not skipped: "Ace   40" matches,
        // while "Ace40" or a 40 on the next line does not.
        if (next != at + first.size() && text.compare(next, second.size(), second) == 0)
            return true;
    }
    return false;
}

// Shared setup for the document tests. The constructor registers one empty screen and creates only
// the storage root, so the game folders are missing until a test calls createFolder or makeFiles.
class TicketDocumentTest : public ::testing::Test {
  protected:
    TicketDocumentTest() : runtime(http) {
        runtime.registerScreen(
            0, "Documents", [](Runtime& r) { return std::make_unique<Screen>(r, "Documents", 0); });
        login.logedId = "R1001";
        clock.local = {2026, 12, 23, 10, 4, 7, 0};
        fs::create_directories(storage());
    }

    fs::path storage() const { return scratch.path() / "private"; }
    // Written by the print script when it runs, so a missing file means that nothing was sent to
    // the printer.
    fs::path args() const { return scratch.path() / "args"; }

    // The panel, the print command and the document of one game; the print command is a
    // script unless the test names another.
    TicketDocument& use(const TicketLayout& layout, std::string command = {}) {
        // The script is written here from the current scriptBody, so a test has to set that, like
        // ticketCode, before it calls use.
        if (command.empty()) command = test::writePrintScript(scratch.path(), scriptBody).string();
        // A fresh screen, so no panel of an earlier document is left to click.
        document.reset();
        // openScreen only asks for the change and applyPendingScreen carries it out. The old
        // document is gone by then, before its panel and its print command are replaced.
        runtime.openScreen(0);
        runtime.applyPendingScreen();
        printer = std::make_unique<PrintCommand>(command);
        // Taken from the new screen; a pointer kept from an earlier call to use would belong to
        // the old one.
        panel = &runtime.currentScreen()->root().group("reprintObj");
        // The ticket is passed as a function, so a test can fill it in or change it after use and
        // the next GenerateFile sees the new values.
        document = std::make_unique<TicketDocument>(
            layout,
            TicketDocument::Services{runtime, clock, opener, *printer, login, storage(),
                                     PdfWriter::kDefaultFontFolder, ticketCode},
            [this] { return ticket; }, *panel);
        return *document;
    }

    fs::path folder() const { return document->folder(); }

    // Files made in this order, each written one second after the one before.
    void makeFiles(const std::vector<std::string>& names) {
        fs::create_directories(folder());
        // Files written in quick succession could share a time stamp, so the times are set by
        // hand. Starting an hour back keeps them all in the past.
        const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::ofstream(folder() / names[i]) << "%PDF " << names[i];
            fs::last_write_time(folder() / names[i], base + std::chrono::seconds(i));
        }
    }

    // Returns copies, so the result still holds the old paths after the list has been refreshed.
    std::vector<std::string> shownPaths(std::size_t count) const {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < count; ++i) {
            paths.push_back(document->reprintRows()[i].dataPath);
        }
        return paths;
    }

    // Row numbers start at 0, and row 0 is the top of the list.
    std::string rowPath(std::size_t row) const {
        return "reprintObj/reprintRows/" + std::to_string(row) + "/button";
    }

    // Compares whole log lines; loggedContaining is for messages of which only a part is known.
    bool logged(std::string_view line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    bool loggedContaining(std::string_view part) const {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    // Members are destroyed in reverse order. The document therefore goes before the printer, the
    // login, the clock and the runtime it was given, and the scratch folder goes last.
    test::TempFolder scratch;
    test::LogCapture log;
    test::FakeHttpClient http;
    Runtime runtime;
    test::FixedClock clock;
    test::RecordingFileOpener opener;
    LoginState login;
    std::string scriptBody = "exit 0";
    bool ticketCode = true;
    TicketSource ticket;
    Node* panel = nullptr;
    std::unique_ptr<PrintCommand> printer;
    std::unique_ptr<TicketDocument> document;
};

TicketSource card16DocumentTicket() {
    TicketSource ticket;
    ticket.ticketNumprint = "512";
    ticket.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
    ticket.betMoneyTarget = 150;
    ticket.nextDrawText = "03:05 PM";
    // Two of the four cards carry no money; the other two add up to betMoneyTarget, 100 + 50 =
    // 150.
    ticket.all = {{"A", 0}, {"KS", 100}, {"Q", 0}, {"J", 50}};
    return ticket;
}

// --- writing ---------------------------------------------------------------------------------

TEST_F(TicketDocumentTest, Card16WritesItsDocumentAndPrintsNothing) {
    auto& doc = use(TicketLayout::card16());
    // GenerateFile does not create the folder of the game, so this has to come first.
    doc.createFolder();
    ticket = card16DocumentTicket();

    ASSERT_EQ(doc.GenerateFile(), std::nullopt);

    // The draw time 15:05 becomes 3_05: twelve-hour clock, no leading zero, and "_" for the colon.
    const fs::path expected = storage() / "card" / "512(3_05(150(.pdf";
    EXPECT_EQ(doc.path(), expected.string());
    const std::string text = test::pdfLayoutText(expected);
    for (const char* part :
         {"Draw Time :03:05 PM Date: 12/23/2026 12:00:00 AM", "512", "12/23/2026 10:04:07 AM",
          "R1001", "Card-16", "KS", "100", "J", "50", "150", "FOR AMUSEMENT PURPOSE ONLY."}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " not in\n" << text;
    }
    // Cards with a bet of 0 are left out, so only KS and J appear, in the order of the board.
    EXPECT_EQ(doc.columns(), documentSpaces(79) + "KS" + documentSpaces(8) + "100" +
                                 documentSpaces(10) + "J" + documentSpaces(8) + "50");
    printer->poll();
    // This is the line logged when a file is about to be printed; Card-16 writes its document
    // without that step.
    EXPECT_FALSE(logged("file found"));
    EXPECT_EQ(printer->pending(), 0u);
    EXPECT_FALSE(fs::exists(args()));
}

TEST_F(TicketDocumentTest, HorseAndFootballPrintWhatTheyWrote) {
    struct Case {
        const TicketLayout& layout;
        const char* name;
        const char* bet;
    };
    const Case cases[] = {
        {TicketLayout::horseGame(), "H7(3_05(40(.pdf", "Ace"},
        // The Football Game's draw is five minutes after the controller's time.
        {TicketLayout::footballGame(), "H7(3_10(40(.pdf", "Ace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.game);
        // Both cases use the same args file and the script adds to it, so the first print must not
        // show up in the second check.
        fs::remove(args());
        auto& doc = use(c.layout);
        doc.createFolder();
        ticket = card16DocumentTicket();
        ticket.ticketNumprint = "H7";
        ticket.betMoneyTarget = 40;
        ticket.all = {{"Blaze", 0}, {"Ace", 40}};

        ASSERT_EQ(doc.GenerateFile(), std::nullopt);

        const std::string path = (storage() / c.layout.folder / c.name).string();
        EXPECT_EQ(doc.path(), path);
        // The print starts with the next frame, not on the sale's path.
        EXPECT_FALSE(logged(path));
        // One frame is enough to start the waiting print.
        runtime.tick(0);
        EXPECT_TRUE(logged(path));
        EXPECT_TRUE(logged("file found"));
        // The arguments are read only after the job has ended, when the script has surely written
        // them.
        ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
        EXPECT_EQ(readText(args()), "--\n" + path + "\n");
        const std::string text = test::pdfLayoutText(path);
        EXPECT_TRUE(spacedApart(text, c.bet, "40")) << text;
        EXPECT_NE(text.find("FOR AMUSEMENT PURPOSE ONLY."), std::string::npos) << text;
    }
}

// The code under the text carries the ticket number and leaves every text line as it was: the
// extracted text is the same with the code turned off. A full board checks that the code still
// finds room below the longest bet list.
TEST_F(TicketDocumentTest, PrintedCodeScansAsTheTicketNumberAndMovesNoText) {
    TicketSource fullBoard = card16DocumentTicket();
    fullBoard.ticketNumprint = "90412";
    fullBoard.all.clear();
    // Sixteen bets of 1500 make the total of 24000 set below.
    for (int i = 0; i < 16; ++i) fullBoard.all.push_back({"C" + std::to_string(i), 1500});
    fullBoard.betMoneyTarget = 24000;
    TicketSource horse = card16DocumentTicket();
    horse.ticketNumprint = "7301";
    horse.all = {{"Blaze", 20}, {"Ace", 40}};
    for (const TicketLayout* layout :
         {&TicketLayout::card16(), &TicketLayout::horseGame(), &TicketLayout::footballGame()}) {
        for (const TicketSource* source : {&fullBoard, &horse}) {
            SCOPED_TRACE(layout->game + " ticket " + source->ticketNumprint);
            ticket = *source;
            std::string texts[2];
            for (const bool withCode : {true, false}) {
                // Has to be set before use, which hands the value to the new document.
                ticketCode = withCode;
                auto& doc = use(*layout);
                doc.createFolder();
                ASSERT_EQ(doc.GenerateFile(), std::nullopt);
                // Index 1 is the text with the code and index 0 the one without. The text is read
                // before the next round, because both rounds write to the same path.
                texts[withCode] = test::pdfLayoutText(*doc.path());
                EXPECT_EQ(test::scannedCodes(*doc.path()),
                          withCode ? source->ticketNumprint + "\n" : "");
            }
            // Two empty texts would be equal as well, so the comparison below needs this check.
            EXPECT_FALSE(texts[1].empty());
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
}

TEST_F(TicketDocumentTest, TicketNumberThatLeavesTheFolderIsRefused) {
    auto& doc = use(TicketLayout::horseGame());
    doc.createFolder();
    ticket = card16DocumentTicket();
    ASSERT_EQ(doc.GenerateFile(), std::nullopt);
    // Copied now, because the refused ticket clears the document's path.
    const fs::path earlier = *doc.path();

    ticket.ticketNumprint = "../../escape";
    const auto error = doc.GenerateFile();

    ASSERT_TRUE(error.has_value());
    // The log line is the word "Error" joined to the message without a space.
    EXPECT_TRUE(logged("Error" + *error));
    EXPECT_EQ(doc.path(), std::nullopt);
    // The number climbs two folders up from the horse folder, which would end in the scratch
    // folder itself, so the search starts there and not in the storage folder.
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().string().find("escape"), std::string::npos) << entry.path();
    }
    // The cancel flow must not rename the previous ticket's document for this one.
    doc.markDeleted();
    EXPECT_TRUE(fs::exists(earlier));
}

TEST_F(TicketDocumentTest, WriteFailureGoesToTheCallerAndNothingIsPrinted) {
    auto& doc = use(TicketLayout::footballGame());
    ticket = card16DocumentTicket();  // the football folder was never created

    const auto error = doc.GenerateFile();

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("No such file"), std::string::npos) << *error;
    // A failed write still leaves the intended path set, unlike a refused ticket number, which
    // leaves none. Callers have to go by the returned error and not by the path.
    EXPECT_EQ(doc.path(), (storage() / "football" / "512(3_10(150(.pdf").string());
    EXPECT_FALSE(logged("file found"));
    EXPECT_EQ(printer->pending(), 0u);
}

TEST_F(TicketDocumentTest, MarkDeletedRenamesTheLastDocument) {
    auto& doc = use(TicketLayout::card16());
    doc.markDeleted();  // nothing written yet: nothing to rename, nothing logged
    EXPECT_TRUE(log.lines.empty());

    doc.createFolder();
    ticket = card16DocumentTicket();
    ASSERT_EQ(doc.GenerateFile(), std::nullopt);
    doc.markDeleted();
    // path() keeps the name under which the file was written, even after the renaming.
    EXPECT_FALSE(fs::exists(*doc.path()));
    // The mark goes in front of the extension, with two spaces before it.
    EXPECT_TRUE(fs::exists(storage() / "card" / "512(3_05(150(  deleted.pdf"));

    // Tries the old name again, finds no file and logs the failure without passing it on.
    doc.markDeleted();  // the file has gone under its old name
    EXPECT_TRUE(loggedContaining("ERROR : "));
}

// --- the reprint list ------------------------------------------------------------------------

TEST_F(TicketDocumentTest, ReprintListKeepsTheEightNewestNewestFirst) {
    auto& doc = use(TicketLayout::card16());
    // Oldest first; names sort differently from their age.
    const std::vector<std::string> made = {
        "9(1_00(5(.pdf", "3(1_05(5(.pdf",          "7(1_10(5(     reprinted.pdf",
        "1(1_15(5(.pdf", "8(1_20(5(  deleted.pdf", "2(1_25(5(.pdf",
        "6(1_30(5(.pdf", "4(1_35(5(.pdf",          "5(1_40(5(.pdf",
    };
    makeFiles(made);

    // Refreshing the list also tidies the folder: nine files are one too many, so the oldest is
    // deleted from the disk.
    doc.reprint();

    EXPECT_FALSE(fs::exists(folder() / made[0]));
    ASSERT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 8);
    for (std::size_t row = 0; row < 8; ++row) {
        // The last of the nine files is the newest: row 0 shows made[8] and row 7 shows made[1].
        const std::string& name = made[8 - row];
        SCOPED_TRACE(name);
        const auto& shown = doc.reprintRows()[row];
        EXPECT_EQ(shown.dataPath, folder().string() + "/" + name);
        EXPECT_EQ(shown.textName.text(), TicketLayout::card16().rowText(name));
        // Either mark in the file name blocks the row, so a cancelled or already reprinted ticket
        // is shown but cannot be picked.
        const bool done = name.find("reprinted") != std::string::npos ||
                          name.find("deleted") != std::string::npos;
        EXPECT_EQ(shown.button.usable(), !done);
    }
    // The name is split at "(" and "_" becomes a colon again, so "5(1_40(5(.pdf" gives 5, 1:40 and
    // 5, each followed by 16 spaces.
    EXPECT_EQ(doc.reprintRows()[0].textName.text(),
              "5" + documentSpaces(16) + "1:40" + documentSpaces(16) + "5" + documentSpaces(16));
}

TEST_F(TicketDocumentTest, RowsAfterTheLastFileKeepWhatTheyShowed) {
    auto& doc = use(TicketLayout::card16());
    makeFiles({"1(1_00(5(.pdf", "2(1_05(5(.pdf", "3(1_10(5(.pdf"});
    doc.reprint();
    const auto before = shownPaths(3);
    const std::string secondText = doc.reprintRows()[1].textName.text();

    // Leaves a single file for the second refresh, which therefore fills row 0 only.
    fs::remove_all(folder());
    makeFiles({"4(2_00(9(.pdf"});
    doc.reprint();

    EXPECT_EQ(doc.reprintRows()[0].dataPath, folder().string() + "/4(2_00(9(.pdf");
    // Rows 1 and 2 still point to files that are gone, so a path in a row does not prove that its
    // file exists.
    EXPECT_EQ(doc.reprintRows()[1].dataPath, before[1]);
    EXPECT_EQ(doc.reprintRows()[1].textName.text(), secondText);
    EXPECT_EQ(doc.reprintRows()[2].dataPath, before[2]);
    // Rows that were never filled stay empty and cannot be clicked.
    for (std::size_t row = 3; row < TicketDocument::kReprintRows; ++row) {
        EXPECT_EQ(doc.reprintRows()[row].textName.text(), "");
        EXPECT_FALSE(doc.reprintRows()[row].button.usable()) << row;
    }
}

TEST_F(TicketDocumentTest, HorseListsPdfFilesInFolderOrderFromTheEnd) {
    auto& doc = use(TicketLayout::horseGame());
    std::vector<std::string> made;
    for (int i = 0; i < 10; ++i) made.push_back(std::to_string(i) + "(1_00(5(.pdf");
    made.push_back("notes.txt");
    makeFiles(made);
    // The order of a directory listing is not specified, so the test reads it beforehand instead
    // of assuming one. The file times, which rise with the number, play no part for this game.
    std::vector<fs::path> listing;
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.path().extension() == ".pdf") listing.push_back(entry.path());
    }

    doc.reprint();

    // The first two of the folder's listing go; the text file is not the list's business.
    EXPECT_FALSE(fs::exists(listing[0]));
    EXPECT_FALSE(fs::exists(listing[1]));
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
    // Read again after the deletion, so the rows are compared with the listing as it is now.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.path().extension() == ".pdf") kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 8u);
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        // Rows run from the end of the listing: row 0 shows the last file and row 7 the first one
        // kept.
        const fs::path& file = kept[kept.size() - 1 - row];
        EXPECT_EQ(doc.reprintRows()[row].dataPath, file.string());
        // Each ticket number here is a single digit, so one character of the name is enough. This
        // game pads with 11 spaces where Card-16 uses 16.
        EXPECT_EQ(doc.reprintRows()[row].textName.text(),
                  file.stem().string().substr(0, 1) + documentSpaces(11) + "1:00" +
                      documentSpaces(11) + "5" + documentSpaces(11));
    }
}

// --- selection, viewing, closing -------------------------------------------------------------

TEST_F(TicketDocumentTest, RowClickSelectsAndViewOpensTheSelection) {
    auto& doc = use(TicketLayout::card16());
    // Newest first, ticket 3 lands in row 0, the deleted ticket 2 in row 1 and ticket 1 in row 2.
    makeFiles({"1(1_00(5(.pdf", "2(1_05(5(  deleted.pdf", "3(1_10(5(.pdf"});
    doc.reprint();

    doc.ViewFile();  // nothing selected yet
    EXPECT_TRUE(opener.opened.empty());

    ASSERT_TRUE(runtime.click(rowPath(2)));
    EXPECT_EQ(doc.reprintT(), &doc.reprintRows()[2]);
    EXPECT_EQ(doc.CurrentDataPath(), doc.reprintRows()[2].dataPath);
    // The deleted ticket's row cannot be picked.
    EXPECT_FALSE(runtime.click(rowPath(1)));
    // The refused click must also leave the earlier selection alone.
    EXPECT_EQ(doc.CurrentDataPath(), doc.reprintRows()[2].dataPath);

    // Goes through the button's node, so the link from the panel to ViewFile is tested along with
    // the method.
    ASSERT_TRUE(runtime.click("reprintObj/ViewFile"));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].first, folder().string() + "/1(1_00(5(.pdf");
    EXPECT_EQ(opener.opened[0].second, "application/pdf");

    ASSERT_TRUE(runtime.click("reprintObj/closePrint"));
    // Closing forgets the selection as well as hiding the panel, so viewing afterwards opens
    // nothing.
    EXPECT_EQ(doc.CurrentDataPath(), std::nullopt);
    EXPECT_EQ(doc.reprintT(), nullptr);
    EXPECT_FALSE(panel->shown());
    doc.ViewFile();
    EXPECT_EQ(opener.opened.size(), 1u);
}

// --- reprinting ------------------------------------------------------------------------------

TEST_F(TicketDocumentTest, ReprintOfAVanishedFileIsLoggedAndTheRowStaysBlocked) {
    auto& doc = use(TicketLayout::card16());
    makeFiles({"1(1_00(5(.pdf"});
    doc.reprint();
    ASSERT_TRUE(runtime.click(rowPath(0)));
    // Removed after the list was filled, so the row still points to it and ReprintButton has to
    // look on the disk again.
    fs::remove(folder() / "1(1_00(5(.pdf");

    ASSERT_TRUE(runtime.click("reprintObj/ReprintButton"));

    EXPECT_TRUE(logged("file not found"));
    EXPECT_FALSE(doc.reprintRows()[0].button.usable());
    EXPECT_EQ(printer->pending(), 0u);
}

TEST_F(TicketDocumentTest, ReprintRenamesOnlyOnceThePrintHasEnded) {
    const fs::path gate = scratch.path() / "gate";
    // The script waits for the gate, which holds the print job open for as long as the test needs
    // it. It must be set before use writes the script.
    scriptBody = test::waitForGate(gate);
    auto& doc = use(TicketLayout::card16());
    makeFiles({"1(1_00(5(.pdf"});
    doc.reprint();
    ASSERT_TRUE(runtime.click(rowPath(0)));
    const fs::path sent = folder() / "1(1_00(5(.pdf";

    doc.ReprintButton();

    EXPECT_TRUE(logged("file found"));
    // The row is blocked as soon as the print starts, so a second click cannot send the same
    // ticket again while the job is running.
    EXPECT_FALSE(doc.reprintRows()[0].button.usable());
    // Neither a new selection nor closing the panel changes which file gets the new name.
    doc.closePrint();
    // The print program opens the file by the path it was given, so the old name has to last until
    // the job has ended, however many frames go by.
    for (int frame = 0; frame < 10; ++frame) printer->poll();
    EXPECT_TRUE(fs::exists(sent));

    test::openGate(gate);
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
    // closePrint has cleared the selection by now, so the rename must work with the path kept from
    // the start of the job.
    EXPECT_FALSE(fs::exists(sent));
    EXPECT_TRUE(fs::exists(folder() / "1(1_00(5(     reprinted.pdf"));
    // The spooler was given the old name, the one that was valid while it ran.
    EXPECT_EQ(readText(args()), "--\n" + sent.string() + "\n");
}

TEST_F(TicketDocumentTest, FootballReprintMarksTheRowAndKeepsItClickable) {
    auto& doc = use(TicketLayout::footballGame());
    makeFiles({"F9(3_00(85(.pdf"});
    doc.reprint();
    ASSERT_TRUE(runtime.click(rowPath(0)));
    // Built before the reprint, because the call below changes the row's text.
    const std::string marked = doc.reprintRows()[0].textName.text() + "(reprinted)";

    doc.ReprintButton();

    EXPECT_EQ(doc.reprintRows()[0].textName.text(), marked);
    EXPECT_TRUE(logged(marked));
    // Unlike Card-16, this game does not block the row, so the button can be pressed again.
    EXPECT_TRUE(doc.reprintRows()[0].button.usable());
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
    EXPECT_TRUE(fs::exists(folder() / "F9(3_00(85(     reprinted.pdf"));

    // Emptied so that the message checked below can only come from the second attempt.
    log.lines.clear();
    // The row still holds the path from before the renaming, so the file is no longer found there.
    doc.ReprintButton();
    EXPECT_TRUE(logged("file not found"));
}

TEST_F(TicketDocumentTest, SpoolerRefusalIsLoggedAndTheFileKeepsItsName) {
    scriptBody = "exit 1";
    auto& doc = use(TicketLayout::card16());
    makeFiles({"1(1_00(5(.pdf"});
    doc.reprint();
    ASSERT_TRUE(runtime.click(rowPath(0)));

    doc.ReprintButton();
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));

    // The refusal arrives with the end of the job, after ReprintButton has returned, so the log is
    // where it shows.
    EXPECT_TRUE(loggedContaining("exited with status 1"));
    // The reprinted mark is given only after a successful print.
    EXPECT_TRUE(fs::exists(folder() / "1(1_00(5(.pdf"));
}

TEST_F(TicketDocumentTest, MissingPrintCommandIsOnlyLogged) {
    // Card-16 does not print when it writes its document, so it reaches the print command by way
    // of the reprint list; the horse game gets there with a new ticket.
    struct Case {
        const TicketLayout& layout;
        bool generate;
    };
    for (const auto& c :
         {Case{TicketLayout::horseGame(), true}, Case{TicketLayout::card16(), false}}) {
        SCOPED_TRACE(c.layout.game);
        log.lines.clear();
        auto& doc = use(c.layout, "/nonexistent/lp");
        doc.createFolder();
        ticket = card16DocumentTicket();
        if (c.generate) {
            // The document counts as written even if it cannot be printed, so the sale does not
            // fail because of the printer; the print is tried only in the next frame.
            EXPECT_EQ(doc.GenerateFile(), std::nullopt);
            runtime.tick(0);
        } else {
            makeFiles({"1(1_00(5(.pdf"});
            doc.reprint();
            ASSERT_TRUE(runtime.click(rowPath(0)));
            doc.ReprintButton();
            EXPECT_TRUE(fs::exists(folder() / "1(1_00(5(.pdf"));
        }
        // The file check comes before the start of the program, so this line appears even though
        // the start fails.
        EXPECT_TRUE(logged("file found"));
        EXPECT_TRUE(loggedContaining("cannot start /nonexistent/lp"));
    }
}

}  // namespace
}  // namespace dd
