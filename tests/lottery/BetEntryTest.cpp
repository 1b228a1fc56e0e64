/*
 * Drives a lottery board through taps, holds, keys and toggles, then checks the cells, the labels
 * and the bet table. A press or hold works on the cell's own amount first, and the release records
 * it in the table under a key such as A07. Cell and table may differ on purpose: cancelling
 * empties the display and redrawing refreshes it, while the table stays as it was. Most tests use
 * the Vorla board; the hockey ones cover fixed points and bet kinds.
 */
#include "lottery/thousandmainLogic.h"

#include <string>
#include <tuple>

#include "LotteryBoardFixture.h"

namespace dd {
namespace {

class BetEntryTest : public test::LotteryBoardFixture {
  protected:
    BetEntryTest() { open(vorlaTable()); }
    // Writes the amounts straight into the cell, past the tap path, so neither the bet table nor
    // the quantity label follows. Tests use it to start from amounts such as 995.
    void setCell(int i, int q) {
        auto& c = board().allTarget()[static_cast<std::size_t>(i)];
        c.Money = c.middleMoney = c.thisVal = q;
    }
};

class HockeyEntryTest : public test::LotteryBoardFixture {
  protected:
    HockeyEntryTest() { open(hockeyTable()); }
};

TEST_F(BetEntryTest, ATapAddsOneChipWhileTheCellStaysBelowTheLimit) {
    struct Case {
        const char* chip;
        int before;
        int after;
    };
    // The limit is 1000, exclusive: 998 + 1 = 999 goes in, while 950 + 50 and 900 + 100 would
    // reach 1000 and leave the cell unchanged. Chips of 1000 and 5000 are thus refused even on an
    // empty cell.
    const Case cases[] = {
        {"hundredCoins", 900, 900}, {"fifityCoins", 900, 950},   {"fifityCoins", 950, 950},
        {"oneCoins", 998, 999},     {"oneCoins", 999, 999},      {"fiveHundredCoins", 0, 500},
        {"thousandCoins", 0, 0},    {"fiveThousandCoins", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " on " + std::to_string(c.before));
        board().clearFunc();
        setCell(5, c.before);
        click(c.chip);
        tap(cell(5));
        EXPECT_EQ(board().allTarget()[5].Money, c.after);
        // setCell does not write the label, so after a refused tap the label need not match the
        // amount.
        if (c.after != c.before) {
            EXPECT_EQ(qty(5), std::to_string(c.after));
        }
    }
}

TEST_F(BetEntryTest, ChipsLightTheirHighlight) {
    const std::pair<const char*, int> chips[] = {
        {"oneCoins", 0},      {"fiveCoins", 1},         {"tenCoins", 2},
        {"fifityCoins", 3},   {"hundredCoins", 4},      {"fiveHundredCoins", 5},
        {"thousandCoins", 6}, {"fiveThousandCoins", 6},
    };
    for (const auto& [chip, lit] : chips) {
        SCOPED_TRACE(chip);
        click(chip);
        for (int h = 0; h < 7; ++h) {
            EXPECT_EQ(node("chipHighlights/" + std::to_string(h)).shown(), h == lit) << h;
        }
    }
    EXPECT_EQ(board().chips(), 5000);
}

TEST_F(BetEntryTest, HoldAddsAChipPerStepAndRecordsOnRelease) {
    click("fiveCoins");
    ASSERT_TRUE(runtime.pointerDown(cell(7)));
    // 32 frames hold four whole steps of 7, so chip 5 gives 4 * 5 = 20. The release below records
    // that amount and adds no further chip.
    for (int f = 0; f < 32; ++f) runtime.tick(1.0 / 32);  // 1 s; a step every 7 frames
    EXPECT_EQ(board().allTarget()[7].Money, 20);
    EXPECT_TRUE(node("preview").shown());
    EXPECT_EQ(node("preview/previewText").text(), "20");
    EXPECT_TRUE(board().betvalue().empty());
    ASSERT_TRUE(runtime.pointerUp(cell(7)));
    EXPECT_EQ(quantity("A07"), 20);
    EXPECT_EQ(qty(7), "20");
    EXPECT_FALSE(node("preview").shown());
}

TEST_F(BetEntryTest, RowButtonAddsAChipToEveryShownCellOfItsLine) {
    click("tenCoins");
    // Each cell meets the limit by itself: 42 goes from 985 to 995 and refuses the second chip, 43
    // refuses both. The line's own label still counts both, 2 * 10 = 20.
    setCell(42, 985);
    setCell(43, 995);
    tap(line(14));  // the row of cells 40 to 49
    tap(line(14));
    EXPECT_EQ(node("multBets/14/qty").text(), "20");
    EXPECT_EQ(board().allTarget()[40].Money, 20);
    EXPECT_EQ(board().allTarget()[42].Money, 995);
    EXPECT_EQ(board().allTarget()[43].Money, 995);
    EXPECT_EQ(quantity("A49"), 20);
    EXPECT_EQ(board().allTarget()[39].Money, 0);
}

TEST_F(BetEntryTest, HiddenCellsTakeNoPartInLines) {
    click("evenButtons");
    EXPECT_FALSE(node(cell(4)).shown());
    EXPECT_TRUE(node(cell(5)).shown());
    EXPECT_FALSE(node(line(4)).shown());
    EXPECT_TRUE(node(line(14)).shown());
    tap(line(14));
    EXPECT_EQ(keys(), "A41=1 A43=1 A45=1 A47=1 A49=1 ");
    click("oddButtons");
    EXPECT_TRUE(node(cell(4)).shown());
    EXPECT_FALSE(node(line(3)).shown());
    click("allButtons");
    EXPECT_TRUE(node(cell(5)).shown());
    EXPECT_TRUE(node(line(3)).shown());
    EXPECT_EQ(board().betMoney(), 5);
}

TEST_F(BetEntryTest, FamilyModeCopiesTheQuantityToTheFamily) {
    key(KeyCode::F11);
    EXPECT_TRUE(board().familytree());
    EXPECT_TRUE(node("familyTogg").on());
    EXPECT_FALSE(node(line(0)).usable());
    click("fiveCoins");
    // A family is each digit or that digit plus or minus 5, in both orders: 12 gives 12, 17, 62
    // and 67, then 21, 26, 71 and 76. The press only colours it; the release records it.
    ASSERT_TRUE(runtime.pointerDown(cell(12)));
    EXPECT_EQ(node("allTarget/76/myImage").color(), "#ffff00");
    ASSERT_TRUE(runtime.pointerUp(cell(12)));
    EXPECT_EQ(keys(), "A12=5 A17=5 A21=5 A26=5 A62=5 A67=5 A71=5 A76=5 ");
    EXPECT_EQ(qty(67), "5");
    EXPECT_EQ(node("allTarget/76/myImage").color(), "#ffffff");
    key(KeyCode::F11);
    EXPECT_TRUE(node(line(0)).usable());
}

TEST_F(BetEntryTest, CancelEmptiesTheDisplayButKeepsTheBet) {
    tap(cell(3));
    click("cancelBetRight");
    EXPECT_EQ(qty(3), "");
    EXPECT_EQ(board().allTarget()[3].Money, 0);
    EXPECT_EQ(quantity("A03"), 1);
    EXPECT_EQ(board().betMoney(), 1);
}

TEST_F(BetEntryTest, MultiplierModesAndTheirKeys) {
    tap(cell(3));
    key(KeyCode::F2);  // ftwo is disabled in multiplier mode
    EXPECT_EQ(board().betMoney(), 1);
    // Changing the counting mode drops the bet, so units entered in one mode are not carried into
    // the other. Pressing F3 again keeps the mode.
    key(KeyCode::F3);
    EXPECT_TRUE(board().fThree());
    EXPECT_EQ(board().betMoney(), 0);
    EXPECT_FALSE(node("toggleDisable").shown());
    EXPECT_EQ(node("multiplyTexts/4").text(), "*2");
    key(KeyCode::F3);
    EXPECT_TRUE(board().fThree());
    key(KeyCode::F2);
    EXPECT_FALSE(board().fThree());
    EXPECT_TRUE(node("toggleDisable").shown());
    EXPECT_TRUE(node("twoMult").on());
    EXPECT_EQ(node("multiplyTexts/4").text(), "*1");
    key(KeyCode::F5);
    EXPECT_TRUE(node("advanceObj").shown());
    tap(cell(3));
    key(KeyCode::F7);
    EXPECT_TRUE(board().betvalue().empty());
}

TEST_F(BetEntryTest, MultiplierTogglesChooseThePointsPerUnit) {
    // 2 is current when the board opens, so it is tried last: the bet is dropped by a change of
    // multiplier, not by choosing the current one again.
    const std::tuple<const char*, int> cases[] = {{"toggleDisable/fourMult", 4},
                                                  {"toggleDisable/tenMult", 10},
                                                  {"toggleDisable/sixMult", 6},
                                                  {"toggleDisable/twoMult", 2}};
    const char* all[] = {"toggleDisable/twoMult", "toggleDisable/fourMult", "toggleDisable/sixMult",
                         "toggleDisable/tenMult"};
    for (const auto& [path, value] : cases) {
        SCOPED_TRACE(path);
        tap(cell(3));
        toggle(path, true);
        EXPECT_EQ(board().multiplier(), value);
        EXPECT_EQ(board().betMoney(), 0);  // a new multiplier starts a new bet
        for (const char* other : all) EXPECT_EQ(node(other).on(), other == std::string(path));
        tap(cell(3));
        tap(cell(3));
        EXPECT_EQ(node("betDoubleText").text(), std::to_string(2 * value));
        toggle(path, false);  // the current one stays current
        EXPECT_TRUE(node(path).on());
        EXPECT_EQ(board().multiplier(), value);
        EXPECT_EQ(board().betMoney(), 2);
    }

    board().setBlocked(true);
    toggle("toggleDisable/tenMult", true);
    EXPECT_FALSE(node("toggleDisable/tenMult").on());
    EXPECT_TRUE(node("toggleDisable/twoMult").on());
    EXPECT_EQ(board().multiplier(), 2);
    EXPECT_EQ(board().betMoney(), 2);
    board().setBlocked(false);

    toggle("toggleDisable/sixMult", true);
    key(KeyCode::F3);
    key(KeyCode::F2);  // multiplier mode starts again at 2
    EXPECT_EQ(board().multiplier(), 2);
    EXPECT_TRUE(node("toggleDisable/twoMult").on());
    EXPECT_FALSE(node("toggleDisable/sixMult").on());
}

TEST_F(BetEntryTest, ArrowsMoveTheFocusOverTheFields) {
    struct Case {
        int from;
        std::vector<KeyCode> keys;
        int to;
    };
    const Case cases[] = {
        {119, {KeyCode::Right}, 0},
        {115, {KeyCode::Down}, 6},
        {3, {KeyCode::Up}, 112},
        {0, {KeyCode::Left}, 119},
        {20, {KeyCode::Up, KeyCode::Right}, 10},
        {20, {KeyCode::Up, KeyCode::Left}, 8},
        {5, {KeyCode::Up, KeyCode::Left}, 5},
        {20, {KeyCode::Down, KeyCode::Left}, 30},
        {100, {KeyCode::Down, KeyCode::Right}, 112},
        {110, {KeyCode::Down, KeyCode::Right}, 110},
        {20, {KeyCode::Right, KeyCode::Left}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        board().focusField(c.from);
        for (const auto k : c.keys) runtime.keyDown(Key::of(k));
        runtime.tick(0.01);
        EXPECT_EQ(board().field(), c.to);
    }
    board().focusField(10);
    EXPECT_TRUE(node(line(10)).focused());
    EXPECT_FALSE(node(line(19)).focused());
    board().focusField(111);
    EXPECT_TRUE(node(line(1)).focused());
    board().focusField(12);
    EXPECT_TRUE(node(cell(11)).focused());
}

TEST_F(BetEntryTest, TheBlockerStopsEntryAndKeys) {
    tap(cell(3));
    // This press starts before the block and ends under it: the release must record nothing, and
    // no A04 may turn up after unblocking either.
    ASSERT_TRUE(runtime.pointerDown(cell(4)));
    board().setBlocked(true);
    ASSERT_TRUE(runtime.pointerUp(cell(4)));
    EXPECT_EQ(quantity("A04"), 0);
    tap(cell(5));
    tap(line(12));
    key(KeyCode::F7);
    click("cancelBetRight");
    EXPECT_EQ(keys(), "A03=1 ");
    EXPECT_EQ(qty(3), "1");
    board().setBlocked(false);
    tap(cell(5));
    EXPECT_EQ(keys(), "A03=1 A05=1 ");
}

TEST_F(BetEntryTest, RefreshButtonsReshowQuantitiesFromTheirStart) {
    setCell(23, 7);
    setCell(33, 8);
    click("horiZontalRows/20");
    EXPECT_EQ(qty(23), "7");
    EXPECT_EQ(qty(33), "");
    click("verticalRows/3");
    EXPECT_EQ(qty(33), "8");
    EXPECT_TRUE(board().betvalue().empty());
}

TEST_F(HockeyEntryTest, MultiplierTogglesAreNotOffered) {
    for (const char* path : {"toggleDisable/twoMult", "toggleDisable/fourMult",
                             "toggleDisable/sixMult", "toggleDisable/tenMult"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(node(path).usable());
        EXPECT_FALSE(runtime.setToggle(path, true));
    }
    EXPECT_EQ(board().pointsPerUnit(), 10);
}

TEST_F(HockeyEntryTest, TapsRecordUnderTheCurrentKindAndShowRowTotalsOnCopy) {
    click("fiveCoins");
    tap(cell(7));
    click("BoxButton");
    // The second tap gives 5, not 10, because each kind has its own amounts. All three entries
    // count: 15 units * 10 points = 150. No set was turned on, so no row total is shown.
    tap(cell(7));
    click("fpButton");
    tap(cell(30));
    EXPECT_EQ(keys(), "007=5 007B=5 30*=5 ");
    EXPECT_EQ(board().betMoney(), 15);
    EXPECT_EQ(node("betDoubleText").text(), "150");
    EXPECT_EQ(node("rowTexts/0").text(), "");
}

}  // namespace
}  // namespace dd
