/*
 * Takes a lottery ticket through its document: written as a PDF, sent to print, kept as a summary
 * and listed again for reprinting. Files go to a temporary private folder, a script serves as the
 * print command and notes its arguments, and PDF tools read text and codes back. open() builds the
 * screen, the print command and the document together, so a test sets scriptBody or ticketCode
 * before calling it. A sale's print starts at the next runtime tick, after which pollUntil waits
 * for the script to end.
 */
#include "documents/LotteryTicketDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Preferences.h"
#include "platform/PrintCommand.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/support/LogCapture.h"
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

// The count must not be negative: the cast would turn it into a huge length.
std::string lotteryDocumentSpaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// Runs of blanks as one space: pdftotext sets text out by position, not by the spaces written.
std::string squeezed(const std::string& text) {
    // Blanks at the very start vanish and later runs become one space, so "  0412    3" ends as
    // "0412 3". Newlines are kept, so an expected part has to lie within one line.
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        // Comparing with a space alone is enough, since tabs are stored as spaces too.
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out.push_back(blank ? ' ' : c);
    }
    return out;
}

class LotteryTicketDocumentTest : public ::testing::Test {
  protected:
    // The clock stands at 10:04:07 on 23 December 2026, the moment expected on the DOP line. Both
    // edition folders are made here because the document does not create a missing one; writing
    // then fails.
    LotteryTicketDocumentTest() : runtime(http), preferences(scratch.path() / "prefs.db") {
        runtime.registerScreen(3, "Hockey",
                               [](Runtime& r) { return std::make_unique<Screen>(r, "Hockey", 3); });
        clock.local = {2026, 12, 23, 10, 4, 7, 0};
        fs::create_directories(storage() / "hockey");
        fs::create_directories(storage() / "vorla");
    }

    fs::path storage() const { return scratch.path() / "private"; }
    // Where the print script leaves the arguments it was given, one on each line.
    fs::path args() const { return scratch.path() / "args"; }

    // A fresh lottery screen with its document; the print command is a script.
    LotteryTicketDocument& open(const LotteryTicketLayout& edition) {
        // The old document was given the old panel and print command, so it has to go before
        // either is replaced.
        document.reset();
        runtime.openScreen(3);
        runtime.applyPendingScreen();
        printer = std::make_unique<PrintCommand>(
            test::writePrintScript(scratch.path(), scriptBody).string());
        // Points into the current screen, which owns the node; it holds until the next open().
        panel = &runtime.currentScreen()->root().group("rePrintObj");
        // Hidden at first, so a panel found shown was shown by reprint().
        panel->setShown(false);
        document = std::make_unique<LotteryTicketDocument>(
            edition,
            LotteryTicketDocument::Services{runtime, clock, opener, *printer, preferences,
                                            storage(), PdfWriter::kDefaultFontFolder, ticketCode},
            *panel);
        return *document;
    }

    // With these values the file is named 512(15_30(120(.pdf: the number, the time with its colon
    // as an underscore, and betDoubleText. betMoney is the sum of the two bets, 3 + 9 = 12.
    static LotteryTicket ticket(std::string tickNum = "512") {
        LotteryTicket t;
        t.tickNum = std::move(tickNum);
        t.time = "15:30";
        t.betvalue = {{"0412", 3}, {"1007", 9}};
        t.betMoney = 12;
        t.betDoubleText = "120";
        t.logedId = "R1001";
        t.nextDrawText = "3:30";
        t.datevalue1 = {2026, 12, 23, 15, 30, 0, 0};
        return t;
    }

    // Files made in this order, each written one second after the one before.
    void makeFiles(const fs::path& folder, const std::vector<std::string>& names) {
        // Times are set explicitly, since files made in quick succession could share one and leave
        // their order open.
        const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::ofstream(folder / names[i]) << "%PDF " << names[i];
            // The stream above is a temporary and already closed here; a write after this call
            // would change the time again.
            fs::last_write_time(folder / names[i], base + std::chrono::seconds(i));
        }
    }

    // Rows count from 0, so rowPath(0) is "rePrintObj/reprintRows/0/button".
    std::string rowPath(std::size_t row) const {
        return "rePrintObj/reprintRows/" + std::to_string(row) + "/button";
    }
    // Needs the whole line to match; loggedContaining() accepts a part of one.
    bool logged(std::string_view line) const {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    bool loggedContaining(std::string_view part) const {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    // First member, so the folder outlives the preferences file inside it.
    test::TempFolder scratch;
    test::LogCapture log;
    test::FakeHttpClient http;
    Runtime runtime;
    Preferences preferences;
    test::FixedClock clock;
    test::RecordingFileOpener opener;
    // Written into the script by open(); a change after that has no effect until the next open().
    std::string scriptBody = "exit 0";
    bool ticketCode = true;
    Node* panel = nullptr;
    std::unique_ptr<PrintCommand> printer;
    // Last member, hence destroyed first, while the print command and services it was given still
    // exist.
    std::unique_ptr<LotteryTicketDocument> document;
};

// --- writing and printing --------------------------------------------------------------------

TEST_F(LotteryTicketDocumentTest, EachEditionWritesInItsFolderAndPrints) {
    struct Case {
        const LotteryTicketLayout& edition;
        const char* folder;
        std::string title;
        std::string points;
    };
    // The editions differ in their totals: hockey prints the quantity 12 and betDoubleText 120,
    // vorla prints 24, twice the betMoney.
    const Case cases[] = {
        {LotteryTicketLayout::hockey(), "hockey", "R1001   Hockey",
         "Qty  : 12" + lotteryDocumentSpaces(10) + "Points  : 120"},
        {LotteryTicketLayout::vorla(), "vorla", "R1001  Vorla", "Points  : 24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Otherwise the arguments noted for the edition before could be mistaken for this one's.
        fs::remove(args());
        log.lines.clear();
        auto& doc = open(c.edition);

        ASSERT_EQ(doc.GenerateFile(ticket()), std::nullopt);

        const std::string path = (storage() / c.folder / "512(15_30(120(.pdf").string();
        EXPECT_EQ(doc.path(), path);
        // With two bets, columns() ends up holding the second alone: 1007 with 9.
        EXPECT_EQ(doc.columns(), "1007" + lotteryDocumentSpaces(6) + "9");
        // The print starts with the next frame, not on the sale's path.
        EXPECT_FALSE(logged(path));
        EXPECT_EQ(printer->pending(), 0u);
        runtime.tick(0);
        EXPECT_TRUE(logged(path));
        // This line belongs to reprinting and must not appear for a sale.
        EXPECT_FALSE(logged("file found"));
        // The script runs as its own process, so its notes can be read once it has ended.
        ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
        EXPECT_EQ(readText(args()), "--\n" + path + "\n");

        const std::string text = squeezed(test::pdfLayoutText(path));
        for (const std::string& part :
             {std::string("Draw Time :15:30 Date: 12/23/2026 12:00:00 AM"),
              std::string("Ticket Number : 512"), std::string("DOP : 12/23/2026 10:04:07 AM"),
              squeezed(c.title), std::string("0412 3"), std::string("1007 9"), squeezed(c.points),
              std::string("FOR AMUSEMENT PURPOSE ONLY.")}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " not in\n" << text;
        }
    }
}

// The code under the text carries the ticket number and leaves every text line as it was: the
// extracted text is the same with the code turned off, for a short bet and a long one.
TEST_F(LotteryTicketDocumentTest, PrintedCodeScansAsTheTicketNumberAndMovesNoText) {
    LotteryTicket longBet = ticket("2026122301");
    // Covers 1000 to 1059. As 1007 is already in the ticket, its 9 becomes 5 and the bet has 61
    // numbers, not 62.
    for (int number = 0; number < 60; ++number) longBet.betvalue[std::to_string(1000 + number)] = 5;
    for (const LotteryTicketLayout* edition :
         {&LotteryTicketLayout::hockey(), &LotteryTicketLayout::vorla()}) {
        for (const LotteryTicket& sold : {ticket("48213"), longBet}) {
            SCOPED_TRACE(edition->edition + " ticket " + sold.tickNum);
            std::string texts[2];
            for (const bool withCode : {true, false}) {
                // Set before open(), which hands the value to the document.
                ticketCode = withCode;
                auto& doc = open(*edition);
                ASSERT_EQ(doc.GenerateFile(sold), std::nullopt);
                // The bool serves as index: texts[1] is with the code, texts[0] without.
                texts[withCode] = test::pdfLayoutText(*doc.path());
                EXPECT_EQ(test::scannedCodes(*doc.path()), withCode ? sold.tickNum + "\n" : "");
            }
            // Two empty texts would be equal as well, so the comparison below needs this.
            EXPECT_FALSE(texts[1].empty());
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
}

TEST_F(LotteryTicketDocumentTest, SameNameIsReplacedWhole) {
    auto& doc = open(LotteryTicketLayout::vorla());
    const fs::path file = storage() / "vorla" / "512(15_30(120(.pdf";
    // Far longer than a ticket's PDF: if the file were overwritten without being cut, the old tail
    // would keep its size at 200000.
    std::ofstream(file) << std::string(200000, 'x');

    ASSERT_EQ(doc.GenerateFile(ticket()), std::nullopt);

    EXPECT_LT(fs::file_size(file), 200000u);
    // rfind from position 0 finds a match at the start alone, so this means "begins with %PDF".
    EXPECT_EQ(readText(file).rfind("%PDF", 0), 0u);
}

TEST_F(LotteryTicketDocumentTest, TicketThatLeavesTheFolderIsRefusedAndNotPrinted) {
    auto& doc = open(LotteryTicketLayout::hockey());
    // Gives path() a value first, so that nullopt after the refusal shows that it was cleared.
    ASSERT_EQ(doc.GenerateFile(ticket()), std::nullopt);
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
    fs::remove(args());

    // From private/hockey this name climbs two folders to the scratch folder, which the search
    // below covers, so an escaped file would be found.
    LotteryTicket bad = ticket("../../escape");
    const auto error = doc.GenerateFile(bad);

    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(logged("Error" + *error));
    EXPECT_EQ(doc.path(), std::nullopt);
    EXPECT_EQ(printer->pending(), 0u);
    EXPECT_FALSE(fs::exists(args()));
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().string().find("escape"), std::string::npos) << entry.path();
    }
}

TEST_F(LotteryTicketDocumentTest, WriteFailureGoesToTheCallerAndNothingIsPrinted) {
    auto& doc = open(LotteryTicketLayout::hockey());
    // With its folder gone the file cannot be created, and the system's reason must reach the
    // caller in the returned error.
    fs::remove_all(storage() / "hockey");

    const auto error = doc.GenerateFile(ticket());

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("No such file"), std::string::npos) << *error;
    EXPECT_EQ(printer->pending(), 0u);
    // A path in the log would mean the print had gone ahead.
    EXPECT_FALSE(loggedContaining("512(15_30"));
}

TEST_F(LotteryTicketDocumentTest, SpoolerRefusalIsLoggedOnly) {
    scriptBody = "exit 1";
    auto& doc = open(LotteryTicketLayout::vorla());

    // Succeeds although the printer will refuse: the print comes later, so its result cannot be
    // part of this answer. The PDF stays on disk.
    ASSERT_EQ(doc.GenerateFile(ticket()), std::nullopt);
    runtime.tick(0);
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));

    EXPECT_TRUE(loggedContaining("exited with status 1"));
    EXPECT_TRUE(fs::exists(*doc.path()));
}

// --- the ticket-summary history --------------------------------------------------------------

TEST_F(LotteryTicketDocumentTest, NinthSummaryShiftsTheHistoryDown) {
    auto& doc = open(LotteryTicketLayout::vorla());
    const auto summaryOf = [](int i) {
        LotteryTicket t = ticket(std::to_string(100 + i));
        return LotteryTicketLayout::summary(t);
    };
    // Tickets 100 to 107 fill tic0 to tic7 in the order sold.
    for (int i = 0; i < 8; ++i) doc.generateTextFile(ticket(std::to_string(100 + i)));
    EXPECT_EQ(doc.tickNumT(), 8);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(preferences.getString("tic" + std::to_string(slot)), summaryOf(slot));
    }

    // All slots are taken, so each summary moves down one: 100 drops out, tic0 becomes 101 and
    // tic7 becomes 108. The count stays at 8 and no tic8 is made.
    doc.generateTextFile(ticket("108"));

    EXPECT_EQ(doc.mainT(), "108");
    EXPECT_EQ(doc.tickNumT(), 8);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(preferences.getString("tic" + std::to_string(slot)), summaryOf(slot + 1));
    }
    EXPECT_FALSE(preferences.hasKey("tic8"));
    // The summary spelled out: number, time and betMoney with six spaces between.
    EXPECT_EQ(preferences.getString("tic0"),
              "101" + lotteryDocumentSpaces(6) + "15:30" + lotteryDocumentSpaces(6) + "12");
}

TEST_F(LotteryTicketDocumentTest, HistoryStartsAtSlotZeroOnEveryVisit) {
    open(LotteryTicketLayout::hockey());
    for (int i = 0; i < 3; ++i) document->generateTextFile(ticket(std::to_string(i)));

    // The count belongs to the document and restarts with it, while the preferences persist. So
    // ticket 900 replaces tic0 and the earlier visit's ticket 1 remains in tic1.
    auto& doc = open(LotteryTicketLayout::hockey());
    doc.generateTextFile(ticket("900"));

    EXPECT_EQ(doc.tickNumT(), 1);
    EXPECT_EQ(preferences.getString("tic0"), LotteryTicketLayout::summary(ticket("900")));
    EXPECT_EQ(preferences.getString("tic1"), LotteryTicketLayout::summary(ticket("1")));
}

TEST_F(LotteryTicketDocumentTest, SummaryLogsThePlainTicketAndWritesNoFile) {
    auto& doc = open(LotteryTicketLayout::vorla());

    doc.generateTextFile(ticket("101,102"));

    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(),
              LotteryTicketLayout::vorla().textTicket(ticket("101,102"), clock.local));
    // A number holding a comma is split over lines, each part keeping a comma: "101,102" prints as
    // "101," and "102,".
    EXPECT_NE(log.lines.back().find("\n101,\n102,\n"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(storage() / "vorla"));
    EXPECT_EQ(doc.path(), std::nullopt);
}

// --- the reprint panel -----------------------------------------------------------------------

TEST_F(LotteryTicketDocumentTest, ReprintListsTheEditionsFolderAndShowsThePanel) {
    auto& doc = open(LotteryTicketLayout::hockey());
    std::vector<std::string> made;
    // Nine files, one more than the panel's eight rows.
    for (int i = 0; i < 9; ++i) made.push_back(std::to_string(i) + "(15_30(120(.pdf");
    makeFiles(storage() / "hockey", made);
    makeFiles(storage() / "vorla", {"77(10_00(2(.pdf"});

    doc.reprint();

    EXPECT_TRUE(panel->shown());
    // The oldest file is deleted, not just left off the list. The other edition's folder is not
    // touched.
    EXPECT_FALSE(fs::exists(storage() / "hockey" / made[0]));
    EXPECT_TRUE(fs::exists(storage() / "vorla" / "77(10_00(2(.pdf"));
    // Newest first: row 0 holds file 8 and row 7 holds file 1.
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(doc.reprintRows()[row].dataPath,
                  (storage() / "hockey").string() + "/" + made[8 - row]);
    }
    // The text comes from the file name: it is split at each "(", the underscore turns back into a
    // colon, and 16 spaces follow each field, the last one too.
    EXPECT_EQ(doc.reprintRows()[0].textName.text(), "8" + lotteryDocumentSpaces(16) + "15:30" +
                                                        lotteryDocumentSpaces(16) + "120" +
                                                        lotteryDocumentSpaces(16));
}

TEST_F(LotteryTicketDocumentTest, ReprintLeavesTheRowAsItIsAndRenamesWhenPrinted) {
    auto& doc = open(LotteryTicketLayout::vorla());
    makeFiles(storage() / "vorla", {"5(10_00(24(.pdf"});
    doc.reprint();
    // A click on the row selects its file; the reprint button then acts on that selection.
    ASSERT_TRUE(runtime.click(rowPath(0)));
    const std::string text = doc.reprintRows()[0].textName.text();

    ASSERT_TRUE(runtime.click("rePrintObj/ReprintButton"));

    // Already logged when the click returns: unlike a sale's print, a reprint is not put off to
    // the next tick.
    EXPECT_TRUE(logged("file found"));
    EXPECT_TRUE(doc.reprintRows()[0].button.usable());
    EXPECT_EQ(doc.reprintRows()[0].textName.text(), text);
    ASSERT_TRUE(pollUntil(*printer, [&] { return printer->pending() == 0; }));
    // The mark goes before the extension, after five spaces. The row above still shows the text it
    // had before the renaming.
    EXPECT_TRUE(fs::exists(storage() / "vorla" / "5(10_00(24(     reprinted.pdf"));
}

TEST_F(LotteryTicketDocumentTest, ViewLogsThePathAndCloseHidesThePanel) {
    auto& doc = open(LotteryTicketLayout::hockey());
    makeFiles(storage() / "hockey", {"5(10_00(120(.pdf"});
    doc.reprint();
    ASSERT_TRUE(runtime.click(rowPath(0)));
    const std::string selected = (storage() / "hockey").string() + "/5(10_00(120(.pdf";

    ASSERT_TRUE(runtime.click("rePrintObj/ViewFile"));

    EXPECT_TRUE(logged(selected));
    // The opener is a fake that records path and type, so the test starts no viewer.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].first, selected);
    EXPECT_EQ(opener.opened[0].second, "application/pdf");

    ASSERT_TRUE(runtime.click("rePrintObj/closePrint"));
    EXPECT_FALSE(panel->shown());
    // Closing also drops the selection, not just the panel from view.
    EXPECT_EQ(doc.CurrentDataPath(), std::nullopt);
}

}  // namespace
}  // namespace dd
