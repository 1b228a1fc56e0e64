/*
 * Pins down the text of a ticket document and the name of its PDF for the card16, horse and
 * football layouts. The golden tests build a TicketSource, let the layout turn it into blocks and
 * compare the described result with a stored file. The card16 and horse spacing tests go through
 * betLines, which cuts away header and footer and joins the phrases of each line, so exact runs of
 * spaces can be checked. The name tests follow one chain: fileName builds a name, renamedPath
 * marks it, and rowText turns it back into a line of text.
 */
#include "documents/TicketLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GoldenText.h"

namespace dd {
namespace {

using test::describe;
using test::expectGolden;

// The clock is an argument of document(), so a fixed value keeps the golden files the same on
// whatever day the tests run.
const DateTime kNow{2026, 12, 23, 10, 4, 7, 0};

// The count must be zero or more: the cast would turn a negative one into a huge size.
std::string spaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

TicketSource card16Ticket() {
    TicketSource ticket;
    ticket.ticketNumprint = "512";
    ticket.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
    // Has to be kept equal to the cells by hand: 5 + 1500 + 1000 + 100 + 10 + 12.5 + 250 + 99 + 7
    // = 2983.5.
    ticket.betMoneyTarget = 2983.5f;
    ticket.nextDrawText = "03:05 PM";
    // Pairs of every amount range and both name lengths, empty cells between, a lone last cell.
    ticket.all = std::vector<TicketCell>({{"A", 5},
                                          {"K", 1500},
                                          {"Q", 0},
                                          {"J", 1000},
                                          {"T", 100},
                                          {"9", 0},
                                          {"8", 10},
                                          {"7", 12.5},
                                          {"AS", 250},
                                          {"KS", 99},
                                          {"QS", 0},
                                          {"JS", 0},
                                          {"AD", 7},
                                          {"KD", 0},
                                          {"QD", 0},
                                          {"JD", 0}});
    return ticket;
}

TEST(TicketLayoutText, Card16DocumentMatchesGolden) {
    const auto text = TicketLayout::card16().document(card16Ticket(), "R1001", kNow);
    expectGolden("card16.txt", describe(text));
}

TEST(TicketLayoutText, HorseGameDocumentMatchesGolden) {
    TicketSource ticket;
    ticket.ticketNumprint = "H77";
    ticket.dateValue5 = {2026, 12, 23, 9, 55, 0, 0};
    ticket.betMoneyTarget = 160;
    ticket.nextDrawText = "09:55 AM";
    // The amounts add up to the total, 10 + 50 + 25 + 75 = 160. They sit at indexes 0, 6, 7 and
    // 10, so the golden text covers both sides of the gap change between 6 and 7.
    ticket.all = std::vector<TicketCell>({{"Thunder", 10},
                                          {"Blaze", 0},
                                          {"Comet", 0},
                                          {"Storm", 0},
                                          {"Arrow", 0},
                                          {"Spirit", 0},
                                          {"Ace", 50},
                                          {"Lightning", 25},
                                          {"Shadow", 0},
                                          {"Flash", 0},
                                          {"Extra", 75}});
    const auto text = TicketLayout::horseGame().document(ticket, "R1001", kNow);
    expectGolden("horse.txt", describe(text));
}

TEST(TicketLayoutText, FootballGameDocumentMatchesGolden) {
    TicketSource ticket;
    ticket.ticketNumprint = "F9";
    ticket.dateValue5 = {2026, 12, 23, 14, 55, 0, 0};
    // 10 + 20 + 5 + 50. The draw text stays unset here, unlike in the other two golden tickets.
    ticket.betMoneyTarget = 85;
    ticket.all =
        std::vector<TicketCell>({{"B1", 10}, {"B2", 0}, {"B3", 20}, {"B4", 5}, {"B5", 50}});
    const auto text = TicketLayout::footballGame().document(ticket, "R1001", kNow);
    expectGolden("football.txt", describe(text));
}

// The bet lines only: everything between the header and the footer.
std::vector<std::string> betLines(const TicketLayout& layout, std::vector<TicketCell> cells) {
    TicketSource ticket;
    ticket.ticketNumprint = "1";
    ticket.all = std::move(cells);
    const auto text = layout.document(ticket, "R", kNow);
    std::vector<std::string> lines;
    // Relies on one block for each header and footer entry. The sizes are unsigned, so a document
    // with fewer blocks than the footer would wrap end round to a huge number.
    const std::size_t end = text.blocks.size() - layout.footer.size();
    for (std::size_t i = layout.header.size(); i < end; ++i) {
        // std::get throws when the block is a table, so this helper suits card16 and horse but not
        // football, whose bets come as a PdfTable.
        const auto& phrases = std::get<PdfParagraph>(text.blocks[i]).phrases;
        std::string line;
        for (const auto& phrase : phrases) line += phrase.text;
        lines.push_back(line);
    }
    return lines;
}

// The first cell's amount range and name length choose the gaps, even the one before the second
// amount. A 100 with K and A 999 with KS both give 7, 13 and 8, so neither the second name's
// length nor the place within a range counts. The bounds 10, 100 and 1000 belong to the range they
// open.
TEST(TicketLayoutText, Card16PairSpacingFollowsTheFirstCellOnly) {
    struct Case {
        const char* what;
        std::vector<TicketCell> cells;
        std::string line;
    };
    const Case cases[] = {
        {"under 10 first, 1500 second",
         {{"A", 5}, {"K", 1500}},
         spaces(81) + "A" + spaces(9) + "5" + spaces(15) + "K" + spaces(9) + "1500"},
        {"exactly 10 is the 10 range",
         {{"A", 10}, {"K", 1}},
         spaces(81) + "A" + spaces(5) + "10" + spaces(13) + "K" + spaces(7) + "1"},
        {"exactly 100 is the 100 range",
         {{"A", 100}, {"K", 1}},
         spaces(81) + "A" + spaces(7) + "100" + spaces(13) + "K" + spaces(8) + "1"},
        {"exactly 1000 is the 1000 range",
         {{"A", 1000}, {"K", 1}},
         spaces(81) + "A" + spaces(5) + "1000" + spaces(10) + "K" + spaces(7) + "1"},
        {"two-character first name, one-character second",
         {{"AS", 5}, {"K", 5}},
         spaces(79) + "AS" + spaces(9) + "5" + spaces(14) + "K" + spaces(8) + "5"},
        {"one-character first name, two-character second",
         {{"A", 999}, {"KS", 5}},
         spaces(81) + "A" + spaces(7) + "999" + spaces(13) + "KS" + spaces(8) + "5"},
        {"two-character first name at 1000 or more",
         {{"AS", 5000}, {"K", 5}},
         spaces(79) + "AS" + spaces(7) + "5000" + spaces(9) + "K" + spaces(8) + "5"},
        {"fractional amount in general number form",
         {{"AS", 12.5}, {"K", 0.5}},
         spaces(79) + "AS" + spaces(7) + "12.5" + spaces(13) + "K" + spaces(8) + "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing with a vector of one line also checks that both cells share that line.
        EXPECT_EQ(betLines(TicketLayout::card16(), c.cells), std::vector<std::string>{c.line});
    }
}

// A cell without a partner has gaps of its own: JS at 9 gets 10 spaces before the amount, where AS
// at 5 opening a pair gets 9.
TEST(TicketLayoutText, Card16LoneLastCellHasItsOwnLineAndGap) {
    struct Case {
        float amount;
        int gap;
    };
    for (const auto& c : {Case{1000, 9}, Case{100, 9}, Case{10, 8}, Case{9, 10}}) {
        SCOPED_TRACE(c.amount);
        const auto lines =
            betLines(TicketLayout::card16(), {{"A", 1}, {"K", 2}, {"Q", 0}, {"JS", c.amount}});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1],
                  spaces(79) + "JS" + spaces(c.gap) + std::to_string(static_cast<int>(c.amount)));
    }
}

TEST(TicketLayoutText, HorseGapDependsOnBoardPositionOfTheCell) {
    // The names are all alike, so only the index can explain 10 spaces for cell 6 and 25 for cell
    // 7. Cells at zero print no line but must stay in the vector, or the later indexes would
    // shift. Index 11 still yields a line, which holds just the 55 leading spaces.
    std::vector<TicketCell> cells(12, TicketCell{"H", 0});
    cells[6].Money = 30;
    cells[7].Money = 40;
    cells[11].Money = 50;  // no position gap for it
    const auto lines = betLines(TicketLayout::horseGame(), cells);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], spaces(55) + spaces(13) + "H" + spaces(10) + "30");
    EXPECT_EQ(lines[1], spaces(55) + spaces(13) + "H" + spaces(25) + "40");
    EXPECT_EQ(lines[2], spaces(55));
}

TEST(TicketLayoutText, FootballSingleBetFillsOneTableRow) {
    TicketSource ticket;
    // The zero bet takes no cell, so B7 comes first and two cells of a single space complete the
    // row of three.
    ticket.all = {{"B1", 0}, {"B7", 40}};
    const auto text = TicketLayout::footballGame().document(ticket, "R", kNow);
    const auto& table = std::get<PdfTable>(text.blocks[TicketLayout::footballGame().header.size()]);
    ASSERT_EQ(table.cells.size(), 3u);
    EXPECT_EQ(table.cells[0].text, "B7     40");
    EXPECT_EQ(table.cells[1].text, " ");
    EXPECT_EQ(table.cells[2].text, " ");
    EXPECT_EQ(text.columns, "B7     40");
}

// The hour is on a 12-hour clock without a leading zero, the minutes have two digits: 15:05 gives
// 3_05 and 0:00 gives 12_00. Football's 23:58 plus five minutes runs past midnight to 12_03.
// Totals are in short form, so 0.1f reads 0.1.
TEST(TicketLayoutNames, FileNameIsTicketDrawTimeAndTotal) {
    struct Case {
        const TicketLayout& layout;
        const char* ticket;
        DateTime draw;
        float total;
        const char* name;
    };
    const Case cases[] = {
        {TicketLayout::card16(), "512", {2026, 12, 23, 15, 5}, 150, "512(3_05(150(.pdf"},
        {TicketLayout::horseGame(), "512", {2026, 12, 23, 15, 5}, 12.5f, "512(3_05(12.5(.pdf"},
        {TicketLayout::card16(), "7", {2026, 12, 23, 0, 0}, 1, "7(12_00(1(.pdf"},
        {TicketLayout::card16(), "8", {2026, 12, 23, 12, 30}, 0.1f, "8(12_30(0.1(.pdf"},
        // The Football Game names the draw five minutes after the controller's time.
        {TicketLayout::footballGame(), "F9", {2026, 12, 23, 14, 55}, 85, "F9(3_00(85(.pdf"},
        {TicketLayout::footballGame(), "F9", {2026, 12, 23, 23, 58}, 85, "F9(12_03(85(.pdf"},
        // Dots alone are harmless inside one file name.
        {TicketLayout::card16(), "A-1.5", {2026, 12, 23, 9, 0}, 2, "A-1.5(9_00(2(.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TicketSource ticket;
        ticket.ticketNumprint = c.ticket;
        ticket.dateValue5 = c.draw;
        ticket.betMoneyTarget = c.total;
        EXPECT_EQ(c.layout.fileName(ticket), std::optional<std::string>(c.name));
    }
}

// A slash or two dots in a row refuse the number wherever they stand, so 12.. and x..y fail like
// ../512, while the single dot of A-1.5 passes above.
TEST(TicketLayoutNames, TicketNumberThatLeavesTheFolderIsRefused) {
    for (const char* number : {"../512", "..", "a/b", "/etc/passwd", "12..", "x..y"}) {
        SCOPED_TRACE(number);
        TicketSource ticket;
        ticket.ticketNumprint = number;
        EXPECT_FALSE(TicketLayout::card16().fileName(ticket).has_value());
    }
    TicketSource withNul;
    // The explicit length keeps the NUL and the two characters behind it. From the bare literal
    // the string would end at 51, an ordinary number.
    withNul.ticketNumprint = std::string("51\0/2", 5);
    EXPECT_FALSE(TicketLayout::card16().fileName(withNul).has_value());
}

// The four characters are .pdf, so the last bracket stays in place and rowText can still split a
// renamed file.
TEST(TicketLayoutNames, NameStatesReplaceTheLastFourCharacters) {
    const std::string path = "/data/card/512(3_05(150(.pdf";
    EXPECT_EQ(TicketLayout::renamedPath(path, TicketLayout::kReprintedEnding),
              "/data/card/512(3_05(150(     reprinted.pdf");
    EXPECT_EQ(TicketLayout::renamedPath(path, TicketLayout::kDeletedEnding),
              "/data/card/512(3_05(150(  deleted.pdf");
}

// Brackets become the layout's gap, 16 spaces for card16 and football and 11 for horse, and the
// underscore becomes a colon. Text after the last bracket is kept without .pdf, so a reprinted
// name adds its 5 spaces and the word. A name without brackets gives an empty text.
TEST(TicketLayoutNames, RowTextOpensTheName) {
    struct Case {
        const TicketLayout& layout;
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {TicketLayout::card16(), "512(3_05(150(.pdf",
         "512" + spaces(16) + "3:05" + spaces(16) + "150" + spaces(16)},
        {TicketLayout::footballGame(), "F9(12_03(85(.pdf",
         "F9" + spaces(16) + "12:03" + spaces(16) + "85" + spaces(16)},
        {TicketLayout::horseGame(), "512(3_05(150(.pdf",
         "512" + spaces(11) + "3:05" + spaces(11) + "150" + spaces(11)},
        {TicketLayout::card16(), "512(3_05(150(     reprinted.pdf",
         "512" + spaces(16) + "3:05" + spaces(16) + "150" + spaces(16) + spaces(5) + "reprinted"},
        {TicketLayout::card16(), "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.layout.rowText(c.file), c.text);
    }
}

}  // namespace
}  // namespace dd
