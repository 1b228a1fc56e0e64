#pragma once

#include <vector>

#include "chipboard/ChipGameTable.h"
#include "chipboard/buttonHoldATwo.h"
#include "platform/Node.h"

namespace dd {

struct AppContext;
class Screen;

// The labels and overlays of the game screen that the board reads and writes.
struct BoardNodes {
    Node& mainMoneyText;
    Node& betText;
    Node& instructions;
    Node& touchDisable;
    Node& disableGlowObj;
};

// The betting board shared by the chip-board games: the chip rack, the cells and group buttons,
// the bet's totals, the hold-to-repeat, the result glow, and the copy of a sent bet kept in the
// preferences. Laying a chip moves its value from the shared balance into the stake at once.
// When the board is blocked, and what a sent bet becomes, is the controller's business.
class BettingBoard {
  public:
    // Builds its nodes in the screen's tree; the screen also owns the flying chips.
    BettingBoard(Screen& screen, const ChipGameTable& table, AppContext& context, BoardNodes nodes);

    // Chip rack. The chosen chip's button has the state kChosenChip, the others none.
    void selectChip(std::size_t chipIndex);
    void selectChipValue(float value);
    float chipMoney() const { return chipMoney_; }

    // One chip on a cell, with every check; false when refused.
    bool layChip(std::size_t cellIndex);
    void cellDown(std::size_t cellIndex);
    void cellFrame(std::size_t cellIndex, double dt);
    void cellUp(std::size_t cellIndex);
    void groupDown(std::size_t groupIndex);
    void groupFrame(std::size_t groupIndex, double dt);
    void groupUp(std::size_t groupIndex);

    // Horse Game: one chip on each odd (even) horse; every held horse doubled.
    void oddButtons();
    void evenButtons();
    void doubleAmount();
    // Football Game: a colour-group button lays one chip on each of its cells; its cancel
    // takes back (with refund) what it laid.
    void numsBalance(std::size_t colorIndex);
    void cancelbalance(std::size_t colorIndex);
    int lastcolorcount() const { return lastcolorcount_; }
    bool colorButton() const { return colorButton_; }
    void clearColorButton() { colorButton_ = false; }
    void setMoveMade(bool made) { moveMade_ = made; }

    void cancelBetOpti();
    void cancelbetClear();
    void cancelSpecificBet();
    void previousBet();
    void disableGlow();
    void startBlink(std::size_t cellIndex);
    void updateBlinkers(double timeSinceStart);
    void hideHighlights();
    void showHighlight(std::size_t cellIndex, bool shown);

    // Before sending: previous amounts take the cells' amounts and the saved bet is written.
    void rememberSentBet(const std::string& retailerId);
    // Shows a saved bet again (the ticket is already on the server).
    void saveBetLocally(const std::string& retailerId);

    float betMoneyTarget() const { return betMoneyTarget_; }
    float betDouble() const { return betDouble_; }
    void setStake(float stake);
    bool moveMade() const { return moveMade_; }
    int lastButtonPress() const { return lastButtonPress_; }
    bool free() const { return !nodes_.touchDisable.shown(); }

    std::vector<buttonHoldATwo>& all() { return all_; }
    const std::vector<buttonHoldATwo>& all() const { return all_; }
    std::vector<multipleAtwo>& multatwo() { return multatwo_; }

    void showBalance();
    void showBet();

    static constexpr const char* kMakeBet = "You can either make Bet or Press Bet Ok button";

  private:
    bool belowLimit(const buttonHoldATwo& cell) const;
    bool groupsAllowed() const;
    void layOnEach(const std::vector<int>& cells);
    void launchChip(buttonHoldATwo& cell);
    // The Football Game's hold: chips added every 0.2 s without a flying chip.
    void holdFrame(buttonHoldATwo& cell, double dt);
    void clearCells();
    void showCell(buttonHoldATwo& cell);
    void layGroup(multipleAtwo& group);

    Screen& screen_;
    const ChipGameTable& table_;
    AppContext& context_;
    BoardNodes nodes_;
    std::vector<buttonHoldATwo> all_;
    std::vector<multipleAtwo> multatwo_;
    std::vector<Node*> chipButtons_;
    std::vector<Node*> chipHighlights_;
    Node* chipMarker_ = nullptr;
    Node* preview_ = nullptr;
    float chipMoney_ = 0;
    float betMoneyTarget_ = 0;
    float betDouble_ = 0;
    int lastButtonPress_ = 0;
    bool moveMade_ = false;
    int lastcolorcount_ = -1;
    // What each colour group laid on each cell of the board.
    std::vector<std::vector<float>> colorLaid_;
    bool colorButton_ = false;
};

}  // namespace dd
