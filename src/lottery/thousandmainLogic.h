#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/LotteryTable.h"
#include "lottery/buttonHoldTripleFun.h"
#include "lottery/multipleBets.h"
#include "platform/Node.h"

namespace dd {

class Runtime;

// The number board of both lottery editions: cells, sets, bet kinds, the bet table `betvalue`
// with its row totals and labels, and every way the operator enters quantities (taps, holds,
// chips, row and column buttons, family mode, keys). It builds its nodes into the subtree it
// is given; the draw clock, sending, storing and restoring a sent bet are the draw
// controller's, which owns the board and calls update() every frame.
class thousandmainLogic {
  public:
    static constexpr int limit = 1000;

    thousandmainLogic(Node& root, Runtime& runtime, const LotteryTable& table);
    thousandmainLogic(const thousandmainLogic&) = delete;
    thousandmainLogic& operator=(const thousandmainLogic&) = delete;

    // Function keys and arrow navigation of the frame; ignored while the board is blocked.
    void update();

    // --- the model ------------------------------------------------------------------------
    void multipleSelect(int cell, int money);
    void normalBox();
    void otherBox();
    void fp();
    void bp();
    void sp();
    void tripleLogicSetsCheck();
    void setsIndiClear(const std::string& first);
    void tripleLogicSetsClear();
    void tripleLogicSets();
    void allSetsToggle();
    void allSetsToggleFirstHalf();
    void allSetsToggleSecondHalf();
    void clearFunc();

    // --- entry ----------------------------------------------------------------------------
    void cellDown(int cell);
    void cellFrame(int cell, double dt);
    void cellUp(int cell);
    void inputMoney(int cell);
    void assignMoneyFunc(int cell);
    void assignMoneyFuncOut(int cell, int mon);
    void noHighlight(int cell);
    void lineDown(int line);
    void lineFrame(int line, double dt);
    void lineUp(int line);
    void toggleEnabledTwo(int set);
    void oneCoins() { chooseChip(1, 0); }
    void fiveCoins() { chooseChip(5, 1); }
    void tenCoins() { chooseChip(10, 2); }
    void fifityCoins() { chooseChip(50, 3); }
    void hundredCoins() { chooseChip(100, 4); }
    void fiveHundredCoins() { chooseChip(500, 5); }
    void thousandCoins() { chooseChip(1000, 6); }
    void fiveThousandCoins() { chooseChip(5000, 6); }
    void evenButtons();
    void oddButtons();
    void allButtons();
    void horiZontalRows();
    void verticalRows();
    void allRowsthree();
    void cancelBetRight();
    void cancelbetClear();
    void family();
    void ftwoFunc();
    void fthreeFunc();
    // The own handler of the multiplier toggles: makes `value` the points per unit (Vorla).
    void multToggle(Node& chosen, int value);
    void advancedBetFunc();
    void focusField(int field);

    // --- for the draw controller ----------------------------------------------------------
    const std::map<std::string, int>& betvalue() const { return betvalue_; }
    int betMoney() const { return betMoney_; }
    const std::vector<int>& rowInts() const { return rowInts_; }
    // Points of one unit of quantity: 10 (Hockey) or `multiplier` (Vorla).
    int pointsPerUnit() const;
    float mainMoney() const { return mainMoney_; }
    void setMainMoney(float balance);
    // False when the balance is below the bet's points (advance draws not counted).
    bool coversBet() const;
    // The low-balance refusal of a send: shows `lowBalance` and clears the bet; false when the
    // balance covers the bet.
    bool refuseLowBalance();
    // d of the labels: the number of advance draws chosen, 0 for none.
    void setAdvanceCount(int count);
    int advanceCount() const { return advanceCount_; }
    // Each entry's key, and its quantity, each followed by ",", in the table's order.
    std::string betNamesText() const;
    std::string betValuesText() const;
    // Adds the entries of a stored copy (the texts above); row totals and betMoney are not
    // rebuilt. Stops at the first unreadable quantity, keeping what was read, and returns false.
    bool restoreBetTable(std::string_view names, std::string_view values);
    void setBlocked(bool blocked);
    bool blocked() const;
    // The set toggles, and `allSets` with them.
    void setSetTogglesUsable(bool usable);
    // Called by a Vorla clear: the advance panel empties its choice.
    std::function<void()> onAdvanceCleared;

    // --- state ----------------------------------------------------------------------------
    const LotteryTable& table() const { return table_; }
    int sceneNum() const { return table_.sceneNum; }
    bool hockey() const { return table_.hockey; }
    int multiplier() const { return multiplier_; }
    int chips() const { return chips_; }
    bool familytree() const { return familytree_; }
    bool fThree() const { return fThree_; }
    bool stanBool() const { return stanBool_; }
    bool boxBool() const { return boxBool_; }
    bool fpBool() const { return fpBool_; }
    bool bpBool() const { return bpBool_; }
    bool spBool() const { return spBool_; }
    const std::string& initials() const { return initials_; }
    const std::string& initialsSeries() const { return initialsSeries_; }
    const std::vector<bool>& setsBool() const { return setsBool_; }
    const std::vector<bool>& seriesBool() const { return seriesBool_; }
    const std::vector<buttonHoldTripleFun>& allTarget() const { return allTarget_; }
    std::vector<buttonHoldTripleFun>& allTarget() { return allTarget_; }
    const std::vector<multipleBets>& multBets() const { return multBets_; }
    int field() const { return field_; }

    Node& mainmoneyText() { return *mainmoneyText_; }
    Node& betText() { return *betText_; }
    Node& betDoubleText() { return *betDoubleText_; }
    Node& rowText(int set) { return *rowTexts_.at(static_cast<std::size_t>(set)); }
    Node& setToggle(int set) { return *sets_.at(static_cast<std::size_t>(set)); }
    Node& allSets() { return *allSets_; }
    Node& touchDisable() { return *touchDisable_; }

  private:
    enum class Kind { Straight, Box, FrontPair, BackPair, SplitPair };

    void chooseChip(int value, int highlight);
    int rowFactor(int set) const;
    int setOfKey(const std::string& key) const;
    std::optional<int> chosenNumber() const;
    std::string cellName(const std::string& setName, int cell) const;
    std::string pairKey(const buttonHoldTripleFun& cell, Kind kind) const;
    int quantityOf(const std::string& key) const;
    void recordPair(const std::string& key, int money);
    void renameCells(const std::string& setName);
    void loadCell(buttonHoldTripleFun& cell, int quantity);
    void reloadCells(bool boxKeys);
    void writeBack(bool boxKeys);
    void switchKind(Kind kind);
    void copyBoardIntoInitials();
    void zeroCells();
    void zeroLines();
    void deselectUnchecked();
    void selectSetOfCell(int cell);
    void sumRows();
    void showTotals(bool withAdvance);
    void showVorlaRows(bool fromEntry);
    void setFamily(bool on);
    void tint(const std::vector<int>& cells, const char* colour);
    void showSetsHalf(int from, int to, bool on);
    void moveByArrows();

    Runtime& runtime_;
    const LotteryTable& table_;

    bool familytree_ = false;
    bool fThree_ = false;
    bool fpBool_ = false;
    bool bpBool_ = false;
    bool spBool_ = false;
    bool stanBool_ = true;
    bool boxBool_ = false;
    float mainMoney_ = 10000;
    int chips_ = 1;
    int multiplier_ = 2;
    int betMoney_ = 0;
    int advanceCount_ = 0;
    bool toggleYes_ = false;
    bool seriesYes_ = false;
    std::string initials_ = "0";
    std::string initialsSeries_ = "0";
    std::map<std::string, int> betvalue_;
    std::vector<buttonHoldTripleFun> allTarget_;
    std::vector<multipleBets> multBets_;
    std::vector<bool> seriesBool_;
    std::vector<bool> setsBool_;
    std::vector<int> rowInts_;
    int field_ = 0;
    int calKun_ = 0;

    std::vector<Node*> sets_;
    std::vector<Node*> series_;
    std::vector<Node*> rowTexts_;
    std::vector<Node*> multiplyTexts_;
    std::vector<Node*> colorSets_;
    // Each chip button with its value.
    std::vector<std::pair<int, Node*>> chipButtons_;
    std::vector<Node*> chipHighlights_;
    std::vector<Node*> inp_;
    Node* allSets_ = nullptr;
    Node* allSeries_ = nullptr;
    Node* half_ = nullptr;
    Node* secondHalf_ = nullptr;
    Node* familyTogg_ = nullptr;
    Node* mainmoneyText_ = nullptr;
    Node* betText_ = nullptr;
    Node* betDoubleText_ = nullptr;
    Node* touchDisable_ = nullptr;
    Node* setsObj_ = nullptr;
    Node* border_ = nullptr;
    Node* preview_ = nullptr;
    Node* previewText_ = nullptr;
    Node* lowBalance_ = nullptr;
    Node* advanceObj_ = nullptr;
    Node* toggleDisable_ = nullptr;
    Node* ftwo_ = nullptr;
    Node* fthree_ = nullptr;
    Node* twoMult_ = nullptr;
    Node* fourMult_ = nullptr;
    Node* sixMult_ = nullptr;
    Node* tenMult_ = nullptr;
    Node* stanButton_ = nullptr;
    Node* BoxButton_ = nullptr;
    Node* fpButton_ = nullptr;
    Node* bpButton_ = nullptr;
    Node* spButton_ = nullptr;
};

}  // namespace dd
