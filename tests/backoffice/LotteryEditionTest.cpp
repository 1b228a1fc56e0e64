/*
 * Checks the rules of the two lottery editions without storage or server: which entries are
 * accepted and what they cost, what they win on a drawn result, how long a draw lasts and how
 * results are written. An entry's three texts become a bet with a code and points; the code then
 * serves both to show the entry again and to work out its win.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backoffice/draws/GameCatalog.h"

namespace dd::backoffice {
namespace {

// The case tables keep the address of the returned edition, so it must be a reference to an object
// that lives on, not a copy.
const LotteryEdition& vorla() {
    return *GameCatalog::vorla().lottery;
}
const LotteryEdition& hockey() {
    return *GameCatalog::hockey().lottery;
}

TEST(LotteryEditionTest, EntriesFollowTheEditionsEncoding) {
    struct Case {
        const LotteryEdition* edition;
        const char* number;
        const char* kind;
        const char* quantity;
        bool accepted;
        std::int64_t points;
    };
    // In Vorla the first two digits are the set and the last two the number, and a quantity costs
    // 2 points apiece: 3 gives 6, and the limit of 999 gives 1998. In Hockey the quantity is
    // already in points and must be a multiple of ten, up to 9990.
    const Case cases[] = {
        {&vorla(), "0207", "A", "3", true, 6},
        {&vorla(), "1999", "A", "999", true, 1998},
        {&vorla(), "2007", "A", "1", false, 0},  // set 20 does not exist
        {&vorla(), "C07", "A", "1", false, 0},   // the board key, not the encoding
        {&vorla(), "207", "A", "1", false, 0},
        {&vorla(), "0207", "STRAIGHT", "1", false, 0},
        {&vorla(), "0207", "A", "0", false, 0},
        {&vorla(), "0207", "A", "1000", false, 0},
        {&vorla(), "0207", "A", "2.0", false, 0},
        {&vorla(), "0207", "A", "+2", false, 0},
        {&vorla(), "0207", "A", "x", false, 0},
        {&hockey(), "307", "STRAIGHT", "40", true, 40},
        {&hockey(), "307", "BOX", "20", true, 20},
        {&hockey(), "07", "BP", "10", true, 10},
        {&hockey(), "30", "FP", "9990", true, 9990},
        {&hockey(), "37", "SP", "10", true, 10},
        {&hockey(), "307", "FP", "10", false, 0},  // a pair has two digits
        {&hockey(), "07", "STRAIGHT", "10", false, 0},
        {&hockey(), "3a7", "STRAIGHT", "10", false, 0},
        {&hockey(), "307", "A", "10", false, 0},
        {&hockey(), "307", "straight", "10", false, 0},
        {&hockey(), "307", "STRAIGHT", "15", false, 0},  // not a whole number of units
        {&hockey(), "307", "STRAIGHT", "10000", false, 0},
        {&hockey(), "307", "STRAIGHT", "-10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.kind + " " + c.quantity);
        const auto bet = c.edition->bet(c.number, c.kind, c.quantity);
        // Stops at the first wrong decision, since the checks below read the bet.
        ASSERT_EQ(bet.has_value(), c.accepted);
        if (bet) {
            EXPECT_EQ(bet->points, c.points);
            // What `retailer tickets` shows is the entry as it was sent.
            const auto sent = c.edition->sentForm(bet->code);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->kind, c.kind);
            EXPECT_EQ(sent->number, c.number);
        }
    }
    // Five kinds are used in Hockey, so a code five whole spans up lies past the last of them.
    // Like a negative code it gives no entry.
    EXPECT_FALSE(hockey().sentForm(5 * LotteryEdition::kKindSpan));
    EXPECT_FALSE(hockey().sentForm(-1));
}

TEST(LotteryEditionTest, LotteryDrawPeriodsAreWholeMinutes) {
    using std::chrono::seconds;
    struct Case {
        std::optional<seconds> requested;
        seconds card16;
        seconds lottery;
    };
    // card16 takes the requested period as it is, while the lotteries round up to the next full
    // minute: 1 and 30 become 60, 60 stays, 61 becomes 120. With nothing requested, the three
    // games use 300 seconds.
    const Case cases[] = {
        {std::nullopt, seconds(300), seconds(300)}, {seconds(1), seconds(1), seconds(60)},
        {seconds(30), seconds(30), seconds(60)},    {seconds(60), seconds(60), seconds(60)},
        {seconds(61), seconds(61), seconds(120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested ? c.requested->count() : -1);
        EXPECT_EQ(GameCatalog::card16().drawPeriod(c.requested), c.card16);
        EXPECT_EQ(GameCatalog::vorla().drawPeriod(c.requested), c.lottery);
        EXPECT_EQ(GameCatalog::hockey().drawPeriod(c.requested), c.lottery);
    }
}

TEST(LotteryEditionTest, EachKindWinsOnItsPartOfTheResult) {
    // One payout per kind, in points per point staked. On a stake of 10, STRAIGHT pays 900 × 10 =
    // 9000.
    const std::vector<std::int64_t> payouts = {900, 150, 90, 90, 90};
    struct Case {
        const char* number;
        const char* kind;
        int drawn;
        std::int64_t win;  // on a stake of 10 points
    };
    // BOX wins in any order of digits and pays more when fewer orders exist: 307 has six and pays
    // 150 × 10, 337 has three and pays double, 777 has one and pays six times as much. FP looks at
    // the first two digits, BP at the last two, SP at the first and last.
    const Case cases[] = {
        {"307", "STRAIGHT", 307, 9000}, {"308", "STRAIGHT", 307, 0}, {"703", "BOX", 307, 1500},
        {"307", "BOX", 307, 1500},      {"337", "BOX", 373, 3000},   {"777", "BOX", 777, 9000},
        {"338", "BOX", 373, 0},         {"30", "FP", 307, 900},      {"07", "FP", 307, 0},
        {"07", "BP", 307, 900},         {"30", "BP", 307, 0},        {"37", "SP", 307, 900},
        {"30", "SP", 307, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.kind + " on " + std::to_string(c.drawn));
        const auto bet = hockey().bet(c.number, c.kind, "10");
        ASSERT_TRUE(bet);
        const std::vector<int> drawn = {c.drawn};
        EXPECT_EQ(hockey().win(bet->code, bet->points, drawn, payouts), c.win);
    }

    // Vorla draws one value per set, found by the set's index. The entry 0207 with quantity 3
    // costs 6 points and wins 6 × 90 = 540; 0307 has the right number but looks at set 3, which
    // drew 0.
    std::vector<int> sets(20, 0);
    sets[2] = 7;
    const std::vector<std::int64_t> straight = {90};
    const auto winner = vorla().bet("0207", "A", "3");
    const auto otherSet = vorla().bet("0307", "A", "3");
    ASSERT_TRUE(winner && otherSet);
    EXPECT_EQ(vorla().win(winner->code, winner->points, sets, straight), 540);
    EXPECT_EQ(vorla().win(otherSet->code, otherSet->points, sets, straight), 0);
}

TEST(LotteryEditionTest, ResultTextsCarryEverySetAndParseBack) {
    std::vector<int> sets(20);
    for (int i = 0; i < 20; ++i) sets[static_cast<std::size_t>(i)] = i * 5;
    // Each set gives a comma, its index in three digits and its value in two, so set 3 with value
    // 15 is ",00315". The leading comma belongs to the form.
    EXPECT_EQ(vorla().resultText(sets),
              ",00000,00105,00210,00315,00420,00525,00630,00735,00840,00945,01050,01155,01260,"
              "01365,01470,01575,01680,01785,01890,01995");
    EXPECT_EQ(hockey().resultText(std::vector<int>{7}), "007");
    EXPECT_EQ(hockey().parseResult("307"), std::vector<int>{307});
    // A result must have exactly as many values as the edition draws: one for Hockey, so two or
    // none are refused, and twenty for Vorla, so two are too few.
    EXPECT_FALSE(hockey().parseResult("307,1"));
    EXPECT_FALSE(hockey().parseResult(""));
    EXPECT_FALSE(vorla().parseResult("1,2"));
}

}  // namespace
}  // namespace dd::backoffice
