/*
 * Checks that betsText and parseBets undo each other and that parseBets refuses malformed text.
 */
#include "backoffice/storage/TicketBets.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

TEST(TicketBetsTest, TheTextGivesBackTheBetsSoldAndRefusesAnyOtherForm) {
    const TicketBets sold = {{0, 5}, {7, 120}, {20315, 9'000'000'000}};
    EXPECT_EQ(betsText(sold), "0:5,7:120,20315:9000000000,");
    EXPECT_EQ(parseBets(betsText(sold)), sold);
    EXPECT_EQ(parseBets(""), TicketBets{});
    // The comma ends an entry rather than separating two, so "1:2" without one is refused; the
    // last text overflows 64 bits.
    for (const char* text : {"1:2", "1:2,,", ":2,", "1:,", "1,", "1:2:3,", "a:2,", "1:2x,", " 1:2,",
                             "1:99999999999999999999,"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseBets(text));
    }
}

}  // namespace
}  // namespace dd::backoffice
