#include "backoffice/storage/LastTickets.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

using OfGame = LastTickets::OfGame;

TEST(LastTicketsTest, SalesAndTakingBackMoveEachGamesTicketsAndTheTextKeepsThem) {
    LastTickets kept;
    kept.sold("card16", "N1");
    kept.sold("card16", "N2");
    kept.sold("lottery", "L\"\\1");
    EXPECT_EQ(kept.of("card16"), (OfGame{"N2", "N2", "N1"}));
    kept.newestDeleted("card16");
    EXPECT_EQ(kept.of("card16"), (OfGame{"N2", "N1", std::nullopt}));
    kept.sold("card16", "N3");
    EXPECT_EQ(kept.of("card16"), (OfGame{"N3", "N3", "N1"}));
    EXPECT_EQ(kept.of("horse"), OfGame{});
    kept.newestDeleted("horse");
    EXPECT_EQ(kept.of("horse"), OfGame{});

    const auto again = LastTickets::parse(kept.text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), kept.text());
    EXPECT_EQ(again->of("lottery"), (OfGame{"L\"\\1", "L\"\\1", std::nullopt}));
    EXPECT_EQ(LastTickets::parse("{}")->text(), "{}");
}

// The other database writes the text in its own spacing, escapes included.
TEST(LastTicketsTest, ReadsTheTextInAnySpacingAndRefusesAnyOtherForm) {
    const auto spaced = LastTickets::parse(
        R"({ "card16" : ["N\u00312", "N12", null], "lottery": [null, null, null] })");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->of("card16"), (OfGame{"N12", "N12", std::nullopt}));
    EXPECT_EQ(spaced->of("lottery"), OfGame{});
    for (const char* text :
         {"", "null", "[]", R"({"card16": "N1"})", R"({"card16": ["N1", "N1"]})",
          R"({"card16": ["N1", "N1", null, null]})", R"({"card16": [1, "N1", null]})",
          R"({"card16": ["N1", "N1", null])", R"({"card16": ["N1", "N1", null]} x)"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LastTickets::parse(text));
    }
}

}  // namespace
}  // namespace dd::backoffice
