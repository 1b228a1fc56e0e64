/*
 * Checks the small record that keeps, for each game, the newest ticket sold, the newest live one
 * and the live one before it, and the JSON text it is stored as. Sales and deletions move the
 * three values, text() writes them, and parse() reads them back or gives nothing when the form is
 * wrong.
 */
#include "backoffice/storage/LastTickets.h"

#include <gtest/gtest.h>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

using OfGame = LastTickets::OfGame;

TEST(LastTicketsTest, SalesAndTakingBackMoveEachGamesTicketsAndTheTextKeepsThem) {
    LastTickets kept;
    kept.sold("card16", "N1");
    kept.sold("card16", "N2");
    kept.sold("lottery", "L\"\\1");
    // The values are newest sold, newest live, and live before that. Taking back N2 keeps it as
    // newest sold and moves N1 up, leaving the third empty. Selling N3 then pushes N1 into third
    // place. Three values are enough, because after one deletion no other is allowed until the
    // next sale.
    EXPECT_EQ(kept.of("card16"), (OfGame{"N2", "N2", "N1"}));
    kept.newestDeleted("card16");
    EXPECT_EQ(kept.of("card16"), (OfGame{"N2", "N1", std::nullopt}));
    kept.sold("card16", "N3");
    EXPECT_EQ(kept.of("card16"), (OfGame{"N3", "N3", "N1"}));
    EXPECT_EQ(kept.of("horse"), OfGame{});
    // Taking back in a game without sales changes nothing and raises no error.
    kept.newestDeleted("horse");
    EXPECT_EQ(kept.of("horse"), OfGame{});

    const auto again = LastTickets::parse(kept.text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), kept.text());
    // The quote and the backslash in this number must be escaped in the text and come back
    // unchanged.
    EXPECT_EQ(again->of("lottery"), (OfGame{"L\"\\1", "L\"\\1", std::nullopt}));
    EXPECT_EQ(LastTickets::parse("{}")->text(), "{}");
}

// A number an older build kept that is not UTF-8 cannot be written as JSON text.
TEST(LastTicketsTest, ANumberThatIsNotUtf8IsAStorageErrorWhenKept) {
    LastTickets kept;
    kept.sold("card16", "N\xff");
    // The byte 0xff cannot occur in UTF-8. The sale itself accepts the number; the error comes
    // when the text is written.
    EXPECT_THROW((void)kept.text(), StorageError);
}

// The other database writes the text in its own spacing, escapes included.
TEST(LastTicketsTest, ReadsTheTextInAnySpacingAndRefusesAnyOtherForm) {
    const auto spaced = LastTickets::parse(
        R"({ "card16" : ["N\u00312", "N12", null], "lottery": [null, null, null] })");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->of("card16"), (OfGame{"N12", "N12", std::nullopt}));
    EXPECT_EQ(spaced->of("lottery"), OfGame{});
    const auto escaped = LastTickets::parse(R"({"card16":["N\n\/\ud83d\ude00","\u00e9\t",null]})");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->of("card16"), (OfGame{"N\n/\xf0\x9f\x98\x80", "\xc3\xa9\t", std::nullopt}));
    EXPECT_EQ(LastTickets::parse(escaped->text())->of("card16"), escaped->of("card16"));
    // As JSON readers do, the last of a repeated game holds.
    const auto repeated =
        LastTickets::parse(R"({"card16":["N1","N1",null],"card16":["N2","N2","\""]})");
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->of("card16"), (OfGame{"N2", "N2", "\""}));
    // Covers wrong types, lists not of three values, cut or trailing text, an unknown escape,
    // surrogates without their partner, a raw line break inside a string, and bytes that are not
    // UTF-8, including an overlong form in a game's name.
    for (const char* text :
         {"", "null", "[]", R"({"card16": "N1"})", R"({"card16": ["N1", "N1"]})",
          R"({"card16": ["N1", "N1", null, null]})", R"({"card16": [1, "N1", null]})",
          R"({"card16": ["N1", "N1", null])", R"({"card16": ["N1", "N1", null]} x)",
          R"({"card16": ["N1", "N1", null],})", R"({"card16": ["N1", "N1", nul]})",
          R"({"card16": ["N\x1", "N1", null]})", R"({"card16": ["N\ud83d", "N1", null]})",
          R"({"card16": ["N\udc00", "N1", null]})", "{\"card16\": [\"N\n1\", null, null]}",
          "{\"card16\": [\"N\xff\", null, null]}", "{\"card\xc0\xaf\": [null, null, null]}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LastTickets::parse(text));
    }
}

}  // namespace
}  // namespace dd::backoffice
