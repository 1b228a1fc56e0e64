/*
 * Checks how a board turns an amount on a cell into keyed bets and totals. The selected sets and
 * the current bet kind decide the keys; each key's quantity adds to a row total, and the rows add
 * up to betMoney, from which the labels are worked out. Tests either tap, which goes through the
 * cell's amount, or call multipleSelect, which writes the table and totals but leaves the cell's
 * amount alone. Where a later step copies or reloads the board, they therefore set Money by hand
 * first.
 */
#include "lottery/thousandmainLogic.h"

#include "LotteryBoardFixture.h"

namespace dd {
namespace {

class HockeyBoardTest : public test::LotteryBoardFixture {
  protected:
    HockeyBoardTest() { open(hockeyTable()); }
    // The set 0 a board opens with is a default that gives way to the first set turned on: after
    // selecting 3 and 5, an entry goes to those two and not to set 0.
    void selectSets(std::initializer_list<int> sets) {
        for (const int s : sets) toggle("sets/" + std::to_string(s), true);
    }
};

// Row multipliers of 3, to tell multiplier mode from flat counting.
class MultiplierBoardTest : public test::LotteryBoardFixture {
  protected:
    MultiplierBoardTest() : custom(hockeyTable()) {
        custom.multiplyInts.assign(10, 3);
        open(custom);
    }
    LotteryTable custom;
};

TEST_F(MultiplierBoardTest, RowFactorIsTheMultiplierUnlessCountingFlat) {
    struct Case {
        bool flat;
        int row3;
        const char* label;
    };
    // Quantity 4 counts 4 * 3 = 12 in a row, or 4 when flat; two sets double that, and 10 points
    // per unit give 240 or 80. The flat case comes last because F3 is not undone in the loop.
    for (const auto c : {Case{false, 12, "*3"}, Case{true, 4, "*2"}}) {
        SCOPED_TRACE(c.flat);
        if (c.flat) key(KeyCode::F3);
        toggle("sets/3", true);
        toggle("sets/5", true);
        board().multipleSelect(7, 4);
        EXPECT_EQ(board().rowInts()[3], c.row3);
        EXPECT_EQ(board().betMoney(), 2 * c.row3);
        EXPECT_EQ(node("betDoubleText").text(), std::to_string(20 * c.row3));
        EXPECT_EQ(node("multiplyTexts/3").text(), c.label);
        board().clearFunc();
    }
}

TEST_F(MultiplierBoardTest, BackPairCountsOnceInRowZero) {
    click("bpButton");
    board().multipleSelect(7, 6);
    EXPECT_EQ(keys(), "*07=6 ");
    // A pair bet takes no row factor: 6 stays 6 rather than 18, and it is counted in row 0
    // whatever its digits are.
    EXPECT_EQ(board().rowInts()[0], 6);
    EXPECT_EQ(board().betMoney(), 6);
}

class VorlaBoardTest : public test::LotteryBoardFixture {
  protected:
    VorlaBoardTest() { open(vorlaTable()); }
};

TEST_F(HockeyBoardTest, OpensWithSetZeroStraightAndChipOne) {
    EXPECT_TRUE(board().stanBool());
    EXPECT_EQ(board().chips(), 1);
    EXPECT_EQ(board().initials(), "0");
    EXPECT_EQ(board().setsBool(), (std::vector<bool>{true, false, false, false, false, false, false,
                                                     false, false, false}));
    EXPECT_EQ(board().seriesBool(), std::vector<bool>{true});
    EXPECT_EQ(node("allTarget/7/nameText").text(), "007");
    EXPECT_EQ(node("mainmoneyText").text(), "10000");
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_FALSE(node("stanButton").usable());
    EXPECT_FALSE(node("half").shown());
}

TEST_F(HockeyBoardTest, EveryBetKindHasItsKeyForm) {
    struct Case {
        const char* kindButton;
        std::string expected;
        int row0;
    };
    // Straight and box keys start with the set's digit, so two sets give two keys. Pair kinds put
    // a star in place of one digit and ignore the sets: one key, counted in row 0. That is why
    // row0 is 4 for them and 0 for the others.
    const Case cases[] = {
        {"stanButton", "307=4 507=4 ", 0}, {"BoxButton", "307B=4 507B=4 ", 0},
        {"fpButton", "07*=4 ", 4},         {"bpButton", "*07=4 ", 4},
        {"spButton", "0*7=4 ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindButton);
        board().clearFunc();
        if (node(c.kindButton).usable()) click(c.kindButton);
        if (node("setsObj").shown()) selectSets({3, 5});
        board().multipleSelect(7, 4);
        EXPECT_EQ(keys(), c.expected);
        EXPECT_EQ(board().rowInts()[0], c.row0);
        // Back to straight before the next clear: a clear under a pair kind would leave no set
        // selected.
        if (node("stanButton").usable()) click("stanButton");
    }
}

TEST_F(HockeyBoardTest, FlatCountingTotalsAndPointsForTwoSets) {
    key(KeyCode::F3);
    selectSets({3, 5});
    board().multipleSelect(7, 4);
    EXPECT_EQ(keys(), "307=4 507=4 ");
    EXPECT_EQ(board().rowInts()[3], 4);
    EXPECT_EQ(board().rowInts()[5], 4);
    EXPECT_EQ(board().betMoney(), 8);
    EXPECT_EQ(node("betText").text(), "8");
    EXPECT_EQ(node("betDoubleText").text(), "80");
}

TEST_F(HockeyBoardTest, EnteringZeroRemovesTheKeysOfEverySelectedSet) {
    selectSets({3, 5});
    board().multipleSelect(7, 4);
    board().multipleSelect(8, 2);
    board().multipleSelect(7, 0);
    EXPECT_EQ(keys(), "308=2 508=2 ");
    EXPECT_EQ(board().rowInts()[3], 2);
    EXPECT_EQ(board().betMoney(), 4);
    // A zero on a cell without an entry must not take anything off the totals.
    board().multipleSelect(9, 0);
    EXPECT_EQ(board().betMoney(), 4);
}

TEST_F(HockeyBoardTest, KindSwitchRelabelsAndReloadsTheBoard) {
    toggle("sets/3", true);
    board().multipleSelect(7, 4);
    tap(cell(7));
    EXPECT_EQ(quantity("307"), 1);  // the tap sets the cell to its Money + 1
    click("bpButton");
    EXPECT_EQ(node("allTarget/7/nameText").text(), "*07");
    EXPECT_EQ(qty(7), "");
    EXPECT_FALSE(node("setsObj").shown());
    EXPECT_FALSE(node("multBets/3/tmpIn").usable());
    EXPECT_TRUE(node("multBets/13/tmpIn").usable());
    EXPECT_EQ(board().setsBool(), std::vector<bool>(10, false));
    board().multipleSelect(7, 6);
    // Gives the cell the amount a tap would have left, so that the switch below has something on
    // the board it could wrongly carry into a straight key.
    board().allTarget()[7].Money = 6;
    click("stanButton");
    EXPECT_EQ(quantity("*07"), 6);
    for (const int i : {0, 7, 99}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board().allTarget()[static_cast<std::size_t>(i)].nameInt.substr(0, 1), "0");
    }
    EXPECT_EQ(node("allTarget/99/nameText").text(), "099");
    EXPECT_TRUE(board().setsBool()[0]);
    EXPECT_TRUE(node("setsObj").shown());
    EXPECT_EQ(board().rowInts()[3], 1);
    EXPECT_EQ(board().rowInts()[0], 6);
}

TEST_F(HockeyBoardTest, BoxQuantitiesAreNotWrittenBackAsStraightOnes) {
    click("BoxButton");
    // The cell shows 3 while box is current. Leaving the kind must not turn that into 007=3, and
    // coming back must read the 3 from the table.
    board().allTarget()[7].Money = 3;
    board().multipleSelect(7, 3);
    click("stanButton");
    EXPECT_EQ(keys(), "007B=3 ");
    click("BoxButton");
    EXPECT_EQ(qty(7), "3");
}

TEST_F(HockeyBoardTest, TurningASetOnCopiesTheBoardAndOffRemovesIt) {
    board().allTarget()[7].Money = 4;
    board().multipleSelect(7, 4);
    // Turning a set on copies the amounts on the board, not the table, hence Money set by hand
    // above.
    toggle("sets/5", true);
    EXPECT_EQ(keys(), "007=4 507=4 ");
    EXPECT_EQ(board().initials(), "5");
    EXPECT_EQ(node("allTarget/7/nameText").text(), "507");
    EXPECT_EQ(node("rowTexts/5").text(), "4");
    EXPECT_EQ(board().betMoney(), 8);
    toggle("sets/5", false);
    EXPECT_EQ(keys(), "007=4 ");
    EXPECT_EQ(node("rowTexts/5").text(), "");
    EXPECT_EQ(board().betMoney(), 4);
    EXPECT_EQ(node("betDoubleText").text(), "40");
}

TEST_F(HockeyBoardTest, DeselectingTheLastSetEmptiesTheBoardAndSelectsSetZero) {
    toggle("sets/4", true);
    tap(cell(7));
    EXPECT_EQ(keys(), "407=1 ");
    toggle("sets/4", false);
    EXPECT_EQ(keys(), "");
    EXPECT_EQ(qty(7), "");
    // Set 0 is selected as the default while its toggle stays off, so the flags and the toggles
    // differ here.
    EXPECT_TRUE(board().setsBool()[0]);
    EXPECT_FALSE(node("sets/0").on());
}

TEST_F(HockeyBoardTest, RemovingASetKeepsThePairEntriesAndTheirCount) {
    click("fpButton");
    board().multipleSelect(30, 5);  // 30*
    click("spButton");
    board().multipleSelect(37, 2);  // 3*7
    click("stanButton");
    tap(cell(1));
    // Turning set 3 on copies cell 1 to 301, and turning it off removes that again. 3*7 and 30*
    // also start with 3 but belong to no set, so they stay: 1 + 2 + 5 = 8. Removing set 0 likewise
    // leaves their 7 in row 0.
    toggle("sets/3", true);
    toggle("sets/3", false);
    EXPECT_EQ(keys(), "001=1 3*7=2 30*=5 ");
    EXPECT_EQ(board().betMoney(), 8);
    toggle("sets/0", true);
    toggle("sets/0", false);
    EXPECT_EQ(keys(), "3*7=2 30*=5 ");
    EXPECT_EQ(board().rowInts()[0], 7);
    EXPECT_EQ(board().betMoney(), 7);
}

TEST_F(HockeyBoardTest, AClearWhileAPairKindIsCurrentLeavesNoSetSelected) {
    click("bpButton");
    board().multipleSelect(7, 6);
    key(KeyCode::F7);
    EXPECT_EQ(keys(), "");
    EXPECT_EQ(board().setsBool(), std::vector<bool>(10, false));
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_EQ(node("betDoubleText").text(), "0");
}

TEST_F(HockeyBoardTest, SingleSetButtonSelectsOnlyThatSetAndKeepsTheOthersEntries) {
    selectSets({2, 3});
    board().allTarget()[5].Money = 2;
    board().multipleSelect(5, 2);
    // Unlike a set toggle, this button copies nothing: cell 5 is blank under set 6, and the total
    // stays 2 + 2.
    click("setsClear/6");
    EXPECT_EQ(board().setsBool(), (std::vector<bool>{false, false, false, false, false, false, true,
                                                     false, false, false}));
    EXPECT_EQ(board().initials(), "6");
    EXPECT_EQ(node("allTarget/5/nameText").text(), "605");
    EXPECT_EQ(qty(5), "");
    EXPECT_EQ(quantity("205"), 2);
    EXPECT_EQ(quantity("305"), 2);
    EXPECT_EQ(board().betMoney(), 4);
}

TEST_F(HockeyBoardTest, SetViewShowsASetInItsColourWithoutChangingTheSelection) {
    toggle("sets/2", true);
    tap(cell(5));
    click("setsView/4");
    EXPECT_EQ(node("border").color(), hockeyTable().borderColor[4]);
    EXPECT_EQ(node("allTarget/5/nameText").text(), "405");
    EXPECT_EQ(qty(5), "");
    EXPECT_TRUE(board().setsBool()[2]);
    click("setsView/2");
    EXPECT_EQ(node("border").color(), hockeyTable().borderColor[2]);
    EXPECT_EQ(qty(5), "1");
}

TEST_F(HockeyBoardTest, AllSetsCopiesIntoEverySetAndOffKeepsTheTable) {
    tap(cell(1));
    toggle("allSets", true);
    EXPECT_EQ(board().betvalue().size(), 10u);
    EXPECT_EQ(board().betMoney(), 10);
    EXPECT_TRUE(node("sets/9").on());
    // Turning all sets off clears the selection and the display but removes no keys, unlike
    // turning off a single set or a half.
    toggle("allSets", false);
    EXPECT_FALSE(node("sets/9").on());
    EXPECT_EQ(board().betvalue().size(), 10u);
    EXPECT_EQ(qty(1), "");
    // The board shows set 9, copied into last: its set is selected again.
    EXPECT_EQ(board().setsBool(), (std::vector<bool>{false, false, false, false, false, false,
                                                     false, false, false, true}));
}

TEST_F(VorlaBoardTest, StraightKeysUseTheSetLettersAndRowLabelsShowTwice) {
    EXPECT_FALSE(node("stanButton").shown());
    EXPECT_EQ(node("allTarget/7/nameText").text(), "A07");
    click("fiveCoins");
    tap(cell(7));
    toggle("sets/9", true);
    EXPECT_EQ(keys(), "A07=5 J07=5 ");
    EXPECT_EQ(node("rowTexts/9").text(), "10");
    EXPECT_EQ(node("betDoubleText").text(), "20");
    EXPECT_EQ(node("rowTexts/1").text(), "");
}

TEST_F(VorlaBoardTest, AdvanceDrawsMultiplyTheTotalsLabels) {
    board().setAdvanceCount(2);
    click("fiveCoins");
    tap(cell(1));
    tap(cell(1));
    tap(cell(2));
    // betMoney stays the amount for one draw, 5 + 5 + 5. The labels apply the rest: 15 * 2 draws =
    // 30 units, * 2 points = 60.
    EXPECT_EQ(board().betMoney(), 15);
    EXPECT_EQ(node("betText").text(), "30");
    EXPECT_EQ(node("betDoubleText").text(), "60");
}

TEST_F(VorlaBoardTest, DeselectingTheLastSetClearsTheWholeBet) {
    tap(cell(4));
    toggle("sets/3", true);
    EXPECT_EQ(keys(), "A04=1 D04=1 ");
    // On this board turning off the last selected set also removes A04, an entry of another set,
    // and set 3 stays selected. The hockey board keeps other sets' entries and goes back to set 0.
    toggle("sets/3", false);
    EXPECT_EQ(keys(), "");
    EXPECT_EQ(board().betMoney(), 0);
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_EQ(qty(4), "");
    EXPECT_TRUE(board().setsBool()[3]);
}

TEST_F(VorlaBoardTest, HalvesSelectTheirTenSets) {
    tap(cell(4));
    toggle("secondHalf", true);
    EXPECT_EQ(board().betvalue().size(), 11u);
    EXPECT_EQ(quantity("T04"), 1);
    EXPECT_EQ(quantity("J04"), 0);
    toggle("secondHalf", false);
    EXPECT_EQ(keys(), "A04=1 ");
    EXPECT_EQ(board().betMoney(), 1);
    EXPECT_EQ(qty(4), "");  // the board shows the emptied set T, selected again
    // This tap goes to set T, the one selected again. The first half then covers A to J, so its
    // removal also takes the original A04 and leaves T04 alone.
    tap(cell(4));
    toggle("half", true);
    EXPECT_EQ(board().betvalue().size(), 11u);
    EXPECT_EQ(quantity("J04"), 1);
    toggle("half", false);
    EXPECT_EQ(keys(), "T04=1 ");
    EXPECT_FALSE(node("sets/9").on());
    EXPECT_EQ(board().betMoney(), 1);
}

TEST_F(VorlaBoardTest, LowBalanceRefusesTheBet) {
    struct Case {
        float balance;
        bool refused;
    };
    // The balance is compared with points, not units: 10 units * 2 points = 20, so 19 is refused
    // and exactly 20 is enough. A refusal also empties the bet.
    for (const auto c : {Case{19, true}, Case{20, false}}) {
        SCOPED_TRACE(c.balance);
        board().clearFunc();
        node("lowBalance").setShown(false);
        board().setMainMoney(c.balance);
        click("tenCoins");
        tap(cell(3));
        EXPECT_EQ(board().betMoney(), 10);
        EXPECT_EQ(board().refuseLowBalance(), c.refused);
        EXPECT_EQ(node("lowBalance").shown(), c.refused);
        EXPECT_EQ(board().betMoney(), c.refused ? 0 : 10);
    }
}

TEST_F(VorlaBoardTest, SentCopyRestoresTheTable) {
    tap(cell(3));
    toggle("sets/19", true);
    const std::string names = board().betNamesText();
    const std::string values = board().betValuesText();
    EXPECT_EQ(names, "A03,T03,");
    EXPECT_EQ(values, "1,1,");
    board().clearFunc();
    EXPECT_TRUE(board().restoreBetTable(names, values));
    EXPECT_EQ(keys(), "A03=1 T03=1 ");
    // Restoring fills the table but not the totals, which stay at the zero left by clearFunc.
    EXPECT_EQ(board().betMoney(), 0);
    board().clearFunc();
    // A value that is not a number fails the restore, yet the pairs read before it stay in the
    // table. Lists of unequal length fail too.
    EXPECT_FALSE(board().restoreBetTable("A01,B02,", "3,x,"));
    EXPECT_EQ(keys(), "A01=3 ");
    EXPECT_FALSE(board().restoreBetTable("A01,B02,", "3,"));
}

}  // namespace
}  // namespace dd
