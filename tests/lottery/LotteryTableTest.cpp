/*
 * Checks the fixed tables behind the two boards: set names, points, pair keys, number families and
 * lines. The lookup by scene number is checked first, then the contents that both editions share.
 */
#include "lottery/LotteryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dd {
namespace {

TEST(LotteryTableTest, EditionsHaveTheirSetsAndPoints) {
    EXPECT_EQ(lotteryTableFor(2), &vorlaTable());
    EXPECT_EQ(lotteryTableFor(3), &hockeyTable());
    // A scene number without an edition gives null, so callers have to test the result.
    EXPECT_EQ(lotteryTableFor(4), nullptr);
    ASSERT_EQ(vorlaTable().setCount(), 20);
    EXPECT_EQ(vorlaTable().alphaNames.front(), "A");
    EXPECT_EQ(vorlaTable().alphaNames.back(), "T");
    EXPECT_EQ(vorlaTable().setIndex("J"), 9);
    EXPECT_EQ(vorlaTable().setIndex("U"), -1);
    ASSERT_EQ(hockeyTable().setCount(), 10);
    EXPECT_EQ(hockeyTable().setIndex("7"), 7);
    EXPECT_EQ(vorlaTable().points, 2);
    EXPECT_EQ(hockeyTable().points, 10);
}

TEST(LotteryTableTest, EveryCellHasItsPairKeysFamilyAndLines) {
    for (const LotteryTable* table : {&vorlaTable(), &hockeyTable()}) {
        SCOPED_TRACE(table->sceneNum);
        // The star marks the free digit: last, first or middle. Cell 7 is padded to 07.
        EXPECT_EQ(table->fp[37], "37*");
        EXPECT_EQ(table->bp[7], "*07");
        EXPECT_EQ(table->sp[37], "3*7");
        // Each digit may move by five and the two may swap: 1 or 6 with 2 or 7, both ways round,
        // gives eight numbers. Cell 0 has only four, as duplicates drop out.
        EXPECT_EQ(table->families[12], (std::vector<int>{12, 21, 17, 71, 62, 26, 67, 76}));
        EXPECT_EQ(table->families[0], (std::vector<int>{0, 5, 50, 55}));
        EXPECT_EQ(table->lines[3], (std::vector<int>{3, 13, 23, 33, 43, 53, 63, 73, 83, 93}));
        EXPECT_EQ(table->lines[14], (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
        for (int cell = 0; cell < LotteryTable::kCells; ++cell) {
            const auto& family = table->families[cell];
            ASSERT_FALSE(family.empty());
            EXPECT_EQ(family[0], cell);
            EXPECT_EQ(std::set<int>(family.begin(), family.end()).size(), family.size());
            for (const int member : family) {
                const auto& back = table->families[member];
                // Membership is mutual: if 12 lists 67, then 67 lists 12.
                EXPECT_NE(std::find(back.begin(), back.end(), cell), back.end()) << member;
            }
        }
    }
}

}  // namespace
}  // namespace dd
