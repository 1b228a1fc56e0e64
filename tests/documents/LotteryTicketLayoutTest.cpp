/*
 * Pins down the texts and file names that the two lottery editions, hockey and vorla, make from a
 * ticket. Long texts are encoded and compared with golden files, short ones with literals. The
 * tests of whole tickets start from a newly built four-bet ticket and a fixed time, then change
 * single fields, so no test depends on what another one did.
 */
#include "documents/LotteryTicketLayout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/GoldenText.h"

namespace dd {
namespace {

using test::describe;
using test::encode;
using test::expectGolden;

// Handed to the layouts as the current time, so the golden texts do not change with the day of the
// run.
const DateTime kLotteryNow{2026, 12, 23, 10, 4, 7, 0};

std::string lotteryLayoutSpaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// Four bets: a full row, then one bet filled out by the two blank cells.
LotteryTicket fourBets() {
    LotteryTicket ticket;
    ticket.tickNum = "7301";
    ticket.time = "09:05";
    // The quantities add up to betMoney below: 3 + 10 + 5 + 2 = 20.
    ticket.betvalue = {{"0412", 3}, {"1007", 10}, {"0099", 5}, {"5500", 2}};
    ticket.betMoney = 20;
    ticket.betDoubleText = "200";
    ticket.logedId = "R1001";
    // Written without the leading zero that time has, so a text shows which of the two fields it
    // was made from.
    ticket.nextDrawText = "9:05";
    ticket.datevalue1 = {2026, 12, 23, 9, 5, 0, 0};
    return ticket;
}

// Each line closed by "|", so a trailing space shows in the golden file.
std::string encodeLines(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    // getline drops the line break, so a text with and one without a final break encode alike.
    for (std::string line; std::getline(in, line);) out += encode(line) + "|\n";
    return out;
}

TEST(LotteryTicketLayoutText, DocumentOfEachEditionMatchesGolden) {
    struct Case {
        const LotteryTicketLayout& edition;
        const char* golden;
    };
    for (const auto& c : {Case{LotteryTicketLayout::hockey(), "lottery-hockey.txt"},
                          Case{LotteryTicketLayout::vorla(), "lottery-vorla.txt"}}) {
        SCOPED_TRACE(c.edition.edition);
        expectGolden(c.golden, describe(c.edition.document(fourBets(), kLotteryNow)));
    }
}

TEST(LotteryTicketLayoutText, PointsLineFollowsTheEdition) {
    // Hockey gives ten points for each unit, 12 * 10 = 120, and shows the quantity too; vorla
    // gives two, 12 * 2 = 24, and shows only the points.
    EXPECT_EQ(LotteryTicketLayout::hockey().pointsLine(12),
              "Qty  : 12" + lotteryLayoutSpaces(10) + "Points  : 120");
    EXPECT_EQ(LotteryTicketLayout::vorla().pointsLine(12), "Points  : 24");
}

TEST(LotteryTicketLayoutText, EditionComesFromTheBuildIndex) {
    // Addresses are compared, so each edition has to be one shared object and not a copy made per
    // call.
    EXPECT_EQ(LotteryTicketLayout::forSceneNum(3), &LotteryTicketLayout::hockey());
    EXPECT_EQ(LotteryTicketLayout::forSceneNum(2), &LotteryTicketLayout::vorla());
    // An index without an edition gives a null pointer, which a caller has to check before using
    // it.
    EXPECT_EQ(LotteryTicketLayout::forSceneNum(4), nullptr);
    EXPECT_EQ(LotteryTicketLayout::hockey().folder, "hockey");
    EXPECT_EQ(LotteryTicketLayout::vorla().folder, "vorla");
}

TEST(LotteryTicketLayoutFile, NameJoinsNumberDrawTimeAndPoints) {
    struct Case {
        const char* tickNum;
        const char* time;
        const char* points;
        std::optional<std::string> expected;
    };
    // Each piece is closed by "(", and the colon of the time becomes "_": 512, 15:30 and 120 give
    // "512(15_30(120(.pdf".
    const Case cases[] = {
        {"512", "15:30", "120", "512(15_30(120(.pdf"},
        {"7301", "09:05", "24", "7301(09_05(24(.pdf"},
        // A piece that could leave the folder names no file at all.
        {"../512", "15:30", "120", std::nullopt},
        {"5/12", "15:30", "120", std::nullopt},
        {"512", "15:30/..", "120", std::nullopt},
        {"512", "15:30", "../../etc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tickNum) + " " + c.time + " " + c.points);
        LotteryTicket ticket;
        ticket.tickNum = c.tickNum;
        ticket.time = c.time;
        ticket.betDoubleText = c.points;
        EXPECT_EQ(LotteryTicketLayout::hockey().fileName(ticket), c.expected);
    }
    LotteryTicket withNul;
    // The explicit length keeps all five characters; without it the string would end at the NUL
    // and lose the slash behind it.
    withNul.tickNum = std::string("51\0/2", 5);
    withNul.time = "15:30";
    EXPECT_EQ(LotteryTicketLayout::vorla().fileName(withNul), std::nullopt);
}

TEST(LotteryTicketLayoutText, PlainTextTicketMatchesGolden) {
    LotteryTicket ticket = fourBets();
    ticket.tickNum = "101,102";
    expectGolden("lottery-text-ticket.txt",
                 encodeLines(LotteryTicketLayout::vorla().textTicket(ticket, kLotteryNow)));
}

TEST(LotteryTicketLayoutText, PlainTextTicketListsEveryPieceOfTheNumbers) {
    struct Case {
        const char* tickNum;
        const char* lines;
    };
    const Case cases[] = {
        {"101,102", "101,\n102,\n"},
        {"101", "101,\n"},
        // The advance run hands over an empty list: one empty piece.
        {"", ",\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tickNum);
        LotteryTicket ticket = fourBets();
        ticket.tickNum = c.tickNum;
        const std::string text = LotteryTicketLayout::vorla().textTicket(ticket, kLotteryNow);
        const std::string after = "Ticket Number  : \n";
        // Cuts out what stands between the ticket number label and the "DOP" that follows the
        // list.
        const auto from = text.find(after) + after.size();
        EXPECT_EQ(text.substr(from, text.find("DOP") - from), c.lines);
    }
}

TEST(LotteryTicketLayoutText, SummaryHoldsNumbersDrawTimeAndQuantity) {
    LotteryTicket ticket = fourBets();
    ticket.tickNum = "101,102";
    // Only datevalue1 is moved to 15:30 while time stays "09:05", so the summary must take its
    // draw time from datevalue1.
    ticket.datevalue1 = {2026, 12, 23, 15, 30, 0, 0};
    EXPECT_EQ(LotteryTicketLayout::summary(ticket),
              "101,102" + lotteryLayoutSpaces(6) + "15:30" + lotteryLayoutSpaces(6) + "20");
    EXPECT_EQ(LotteryTicketLayout::historyKey(7), "tic7");
}

}  // namespace
}  // namespace dd
