/*
 * Plays the chip board of the Card-16 screen by tapping and holding its nodes, and follows the
 * points between the balance in state.mainMoney, the cells and the stake. The constructor opens
 * the screen before each test body, which then starts with a balance of 1000 and the ten chip
 * chosen. Tests that need another situation overwrite the balance or a cell's fields afterwards.
 * What depends on time is stepped with frames and runFor.
 */
#include "chipboard/BettingBoard.h"

#include "Card16Fixture.h"
#include "shell/ChosenChip.h"

namespace dd {
namespace {

class BettingBoardTest : public test::Card16Fixture {
  protected:
    BettingBoardTest() { openGame(); }
    BettingBoard& board() { return game().board(); }
    float money(int cell) { return board().all().at(static_cast<std::size_t>(cell)).Money; }
    std::string cellPath(int cell) { return "all/" + std::to_string(cell) + "/button"; }
};

// Two chips of 50 leave 1000 - 100 = 900. The test runs no frames between the taps and the checks.
TEST_F(BettingBoardTest, ChipsMoveFromTheBalanceIntoTheStakeAtOnce) {
    tap("fifityCoins");
    tap(cellPath(2));
    tap(cellPath(2));
    EXPECT_EQ(money(2), 100);
    EXPECT_FLOAT_EQ(state.mainMoney, 900);
    EXPECT_EQ(node("mainMoneyText").text(), "900");
    EXPECT_EQ(node("betText").text(), "100");
    EXPECT_EQ(node("all/2/moneyText").text(), "100");
    EXPECT_EQ(board().lastButtonPress(), 2);
}

TEST_F(BettingBoardTest, CellsStayBelowTheLimit) {
    // A large balance makes sure that a refusal below comes from the cell's limit and not from a
    // lack of points.
    state.mainMoney = 100000;
    struct Case {
        const char* chip;
        float before;
        bool takes;
    };
    // A cell has to stay under 1000: 900 + 100 is refused and 998 + 1 is taken, while 999 + 1 is
    // refused. The two largest chips therefore don't fit even on an empty cell.
    const Case cases[] = {
        {"fiveHundredCoins", 0, true}, {"fiveHundredCoins", 500, false},
        {"hundredCoins", 500, true},   {"hundredCoins", 900, false},
        {"fiveCoins", 990, true},      {"fiveCoins", 995, false},
        {"oneCoins", 998, true},       {"oneCoins", 999, false},
        {"thousandCoins", 0, false},   {"fiveThousandCoins", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " on " + std::to_string(c.before));
        auto& cell = board().all()[0];
        // The cell keeps its amount in three fields; setting them together wipes what the case
        // before left behind.
        cell.Money = cell.thisVal = cell.middleMoney = c.before;
        tap(c.chip);
        EXPECT_EQ(board().layChip(0), c.takes);
    }
}

// The chosen chip's button says it is the chosen one, also where two chips share a highlight
// (500 and 1000 here), so that the screen can mark that chip alone.
TEST_F(BettingBoardTest, OnlyTheChosenChipIsMarkedSelected) {
    const char* const chips[] = {"oneCoins",      "fiveCoins",        "tenCoins",
                                 "fifityCoins",   "hundredCoins",     "fiveHundredCoins",
                                 "thousandCoins", "fiveThousandCoins"};
    EXPECT_EQ(node("tenCoins").state(), kChosenChip) << "the chip at opening";
    for (const char* chosen : {"thousandCoins", "fiveHundredCoins", "oneCoins"}) {
        SCOPED_TRACE(chosen);
        tap(chosen);
        for (const char* chip : chips) {
            // Making one side a std::string compares the texts; two char pointers would compare
            // addresses.
            EXPECT_EQ(node(chip).state(), chip == std::string(chosen) ? "selected" : "") << chip;
        }
    }
}

TEST_F(BettingBoardTest, NoChipWithoutTheBalanceForIt) {
    state.mainMoney = 40;
    tap("fifityCoins");
    tap(cellPath(0));
    EXPECT_EQ(money(0), 0);
    EXPECT_FLOAT_EQ(state.mainMoney, 40);
}

TEST_F(BettingBoardTest, HoldingLaysAChipEveryFifthOfASecondAndOneOnRelease) {
    tap("tenCoins");
    ASSERT_TRUE(runtime.pointerDown(cellPath(5)));
    runFor(1.0);
    ASSERT_TRUE(runtime.pointerUp(cellPath(5)));
    // 60 frames of 1/60 s: a chip whenever more than 0.2 s have gathered, then the release.
    EXPECT_GE(money(5), 50);
    // Sixty frames hold four chips if one falls every 13 frames and five if every 12, depending on
    // how the sums of 1/60 round. The release adds one more, hence 50 or 60 points.
    EXPECT_LE(money(5), 60);
    EXPECT_FLOAT_EQ(state.mainMoney + money(5), 1000);
}

TEST_F(BettingBoardTest, GroupLaysOnItsCellsInOrderAsFarAsTheBalanceGoes) {
    // Twenty points pay for two of the group's four cells, so cells 0 and 1 get a chip and cell 2
    // stays empty.
    state.mainMoney = 20;
    tap("tenCoins");
    tap("multatwo/0/button");  // J of every suit: cells 0 to 3
    EXPECT_EQ(money(0), 10);
    EXPECT_EQ(money(1), 10);
    EXPECT_EQ(money(2), 0);
    EXPECT_EQ(node("multatwo/0/moneyText").text(), "10");
}

TEST_F(BettingBoardTest, CancelAllRefundsAndForgetsTheSavedBetButKeepsPreviousAmounts) {
    tap("tenCoins");
    tap(cellPath(1));
    // Saves the cell amounts and the stake in the preferences and also sets previousMoney on the
    // cells. Cancelling clears only the saved preferences, so previousBet can still lay the 10
    // points again.
    board().rememberSentBet("1001");
    ASSERT_TRUE(prefs->hasKey("allAB1"));
    tap("cancelBetOpti");
    EXPECT_FLOAT_EQ(state.mainMoney, 1000);
    EXPECT_EQ(node("betText").text(), "0");
    EXPECT_EQ(node("all/1/moneyText").text(), "");
    EXPECT_FALSE(prefs->hasKey("allAB1"));
    EXPECT_FALSE(prefs->hasKey("ABbetMoney"));
    EXPECT_EQ(board().all()[1].previousMoney, 10);
    tap("previousBet");
    EXPECT_EQ(money(1), 10);
    EXPECT_FLOAT_EQ(state.mainMoney, 990);
    EXPECT_EQ(node("instructions").text(), BettingBoard::kMakeBet);
}

TEST_F(BettingBoardTest, PreviousBetOnAFilledBoardReplacesItsChipsInsteadOfAddingToThem) {
    tap("tenCoins");
    tap(cellPath(1));
    board().rememberSentBet("1001");
    // The balance is now 980. previousBet gives back both chips and lays the remembered 10, which
    // makes 990; adding to the board instead would leave 970 and 20 points on cell 1.
    tap(cellPath(4));
    tap("previousBet");
    EXPECT_EQ(money(1), 10);
    EXPECT_EQ(money(4), 0);
    EXPECT_FLOAT_EQ(board().betMoneyTarget(), 10);
    EXPECT_FLOAT_EQ(state.mainMoney, 990);
}

TEST_F(BettingBoardTest, CancelLastCellTakesBackOnlyThatCellOnce) {
    tap("tenCoins");
    tap(cellPath(1));
    tap(cellPath(7));
    tap(cellPath(7));
    // Both chips on cell 7 return together, taking the balance from 970 to 990. The second tap
    // finds nothing to take back and doesn't move on to cell 1.
    tap("cancelSpecificBet");
    EXPECT_EQ(money(7), 0);
    EXPECT_EQ(money(1), 10);
    EXPECT_FLOAT_EQ(state.mainMoney, 990);
    tap("cancelSpecificBet");
    EXPECT_EQ(money(1), 10);
}

// The first release arms the flying chip; from then on each press of a card flies one chip
// from the chip marker into it, whatever the length of the hold.
TEST_F(BettingBoardTest, HeldCardFliesOneChipPerPress) {
    tap("tenCoins");
    Node& chip = node("all/5/coinAnim");
    ASSERT_TRUE(runtime.pointerDown(cellPath(5)));
    frames(2);
    EXPECT_FALSE(chip.shown()) << "no release has armed it yet";
    ASSERT_TRUE(runtime.pointerUp(cellPath(5)));

    // The second round shows that the chip stays armed after the first flight.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(runtime.pointerDown(cellPath(5)));
        frames(1);
        EXPECT_TRUE(chip.shown());
        // The chip stands at its starting point in the frame that makes it and moves from the next
        // frame on.
        EXPECT_EQ(chip.x(), 0.f);
        frames(1);
        EXPECT_FLOAT_EQ(chip.x(), 0.15f);
        // The hold outlasts the chip's one second, so a second chip started by the same press
        // would still be visible here.
        runFor(1.5);
        EXPECT_FALSE(chip.shown()) << "one chip, gone a second after it was made";
        ASSERT_TRUE(runtime.pointerUp(cellPath(5)));
        frames(1);
    }
    EXPECT_FALSE(node("all/4/coinAnim").shown());
}

TEST_F(BettingBoardTest, ChipFliesOnlyIntoACardThatMayTakeChips) {
    struct Case {
        const char* name;
        float balance;
        bool blocked;
        float middleMoney;
        bool flies;
    };
    // The chosen chip is 10, so a balance of 20 is exactly twice the chip, and the rule asks for
    // more than that.
    const Case cases[] = {
        {"free board", 1000, false, 0, true},
        {"blocked board", 1000, true, 0, false},
        {"balance not above twice the chip", 20, false, 0, false},
        {"past the running cap", 1000, false, 4995, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The balance is restored before the tap on cell 3, which has to go through because its
        // release arms the flying chip. The case's own conditions are set only after it; a blocked
        // board, for one, would refuse that tap.
        state.mainMoney = 1000;
        openGame();
        tap("tenCoins");
        tap(cellPath(3));
        state.mainMoney = c.balance;
        node("touchDisable").setShown(c.blocked);
        board().all()[3].middleMoney = c.middleMoney;
        ASSERT_TRUE(runtime.pointerDown(cellPath(3)));
        frames(1);
        EXPECT_EQ(node("all/3/coinAnim").shown(), c.flies);
        ASSERT_TRUE(runtime.pointerUp(cellPath(3)));
    }
}

TEST_F(BettingBoardTest, BlockedBoardTakesNoChip) {
    tap("tenCoins");
    node("touchDisable").setShown(true);
    // The result of the click is left unchecked; what counts is that the cell stays empty.
    runtime.click(cellPath(0));
    EXPECT_EQ(money(0), 0);
}

}  // namespace
}  // namespace dd
