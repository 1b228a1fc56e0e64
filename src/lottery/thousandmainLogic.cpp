/*
 * Builds the nodes of a number board and keeps its bets in three linked places: betvalue_ maps a
 * text key to a quantity, rowInts_ holds a total per set, and the hundred cells hold what the
 * board shows. multipleSelect enters a quantity for the selected sets and changes the row totals
 * by the difference, after which sumRows and then showTotals derive the overall figures, in that
 * order. Changing the displayed set or the bet kind saves the board under its present keys,
 * renames the cells and reloads them, so renaming must come between saving and loading. The flags
 * toggleYes_ and seriesYes_ mark toggle changes made by code.
 */
#include "lottery/thousandmainLogic.h"

#include <charconv>

#include "platform/NumberText.h"
#include "platform/Runtime.h"

namespace dd {
namespace {

constexpr const char* kWhite = "#ffffff";

// Zero and negative quantities give an empty text, so a cell without a bet shows blank and not
// "0".
std::string quantityText(int quantity) {
    return quantity > 0 ? std::to_string(quantity) : std::string();
}

// Gives two digits for 0 to 99: 7 becomes "07" and 42 becomes "42". multipleSelect depends on this
// width when it takes the last two characters of a cell name.
std::string cellDigits(int cell) {
    return std::string(1, static_cast<char>('0' + cell / 10)) + static_cast<char>('0' + cell % 10);
}

// Accepts the text only if all of it is one integer that fits an int. "12" gives 12, while "",
// "12a" and " 12" give nullopt. A minus sign passes, so callers check the range themselves.
std::optional<int> readInt(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Sets a guard flag for the length of an operation and puts the old value back, so operations
// that call each other keep the outer one's guard.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // A copy would put the old value back a second time, possibly while another scope still needs
    // the flag set.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = old_; }

  private:
    // Held by reference, so the flag must outlive the scope.
    bool& flag_;
    bool old_;
};

}  // namespace

// The handlers created here capture this, so the object must stay at its address for as long as
// the nodes can call them. Nodes come first and the clear at the end last, because clearFunc
// writes to most of them.
thousandmainLogic::thousandmainLogic(Node& root, Runtime& runtime, const LotteryTable& table)
    : runtime_(runtime), table_(table) {
    const int setCount = table.setCount();
    // The per-set and per-series vectors get their size here; later resets refill them at that
    // same size.
    rowInts_.assign(static_cast<std::size_t>(setCount), 0);
    setsBool_.assign(static_cast<std::size_t>(setCount), false);
    seriesBool_.assign(static_cast<std::size_t>(table.seriesCount), false);
    initials_ = table.alphaNames.at(0);

    mainmoneyText_ = &root.label("mainmoneyText");
    betText_ = &root.label("betText", "0");
    betDoubleText_ = &root.label("betDoubleText", "0");
    touchDisable_ = &root.group("touchDisable");
    touchDisable_->setShown(false);
    lowBalance_ = &root.group("lowBalance");
    lowBalance_->setShown(false);
    advanceObj_ = &root.group("advanceObj");
    advanceObj_->setShown(false);
    preview_ = &root.group("preview");
    preview_->setShown(false);
    previewText_ = &preview_->label("previewText");
    border_ = &root.image("border");
    border_->setColor(table.borderColor.at(0));

    auto& cells = root.rows("allTarget", [](Node& row) {
        row.button("button");
        row.label("nameText");
        row.label("qty");
        row.image("myImage").setColor(kWhite);
    });
    // Sized once before the loop, so the cells don't move while they are being filled. The
    // handlers keep the index, not a reference to the cell.
    allTarget_.resize(LotteryTable::kCells);
    for (int i = 0; i < LotteryTable::kCells; ++i) {
        Node& row = cells.addRow();
        auto& cell = allTarget_[static_cast<std::size_t>(i)];
        cell.index = i;
        cell.fp = table.fp[static_cast<std::size_t>(i)];
        cell.bp = table.bp[static_cast<std::size_t>(i)];
        cell.sp = table.sp[static_cast<std::size_t>(i)];
        cell.inputFieldArray = table.families[static_cast<std::size_t>(i)];
        cell.button = row.child("button");
        cell.nameText = row.child("nameText");
        cell.qty = row.child("qty");
        cell.myImage = row.child("myImage");
        cell.button->onPress = [this, i] { cellDown(i); };
        cell.button->onRelease = [this, i] { cellUp(i); };
        cell.button->onSelectedFrame = [this, i] { cellFrame(i, runtime_.lastFrameDuration()); };
    }
    renameCells(initials_);

    auto& lines = root.rows("multBets", [](Node& row) {
        row.button("tmpIn");
        row.label("qty");
        auto& bubble = row.group("preview");
        bubble.setShown(false);
        bubble.label("previewText");
    });
    multBets_.resize(LotteryTable::kLines);
    for (int l = 0; l < LotteryTable::kLines; ++l) {
        Node& row = lines.addRow();
        auto& line = multBets_[static_cast<std::size_t>(l)];
        line.rows = table.lines[static_cast<std::size_t>(l)];
        line.tmpIn = row.child("tmpIn");
        line.qty = row.child("qty");
        line.preview = row.child("preview");
        line.previewText = line.preview->child("previewText");
        line.tmpIn->onPress = [this, l] { lineDown(l); };
        line.tmpIn->onRelease = [this, l] { lineUp(l); };
        line.tmpIn->onSelectedFrame = [this, l] { lineFrame(l, runtime_.lastFrameDuration()); };
    }

    setsObj_ = &root.group("setsObj");
    auto& setGroup = setsObj_->group("sets");
    auto& clearGroup = setsObj_->group("setsClear");
    auto& viewGroup = setsObj_->group("setsView");
    auto& colours = root.group("colorSets");
    auto& rowGroup = root.group("rowTexts");
    auto& multiplyGroup = root.group("multiplyTexts");
    for (int s = 0; s < setCount; ++s) {
        // Set toggles and clear buttons are named by the set's number, view buttons by its alpha
        // name, because the handlers read the selected name back: chosenNumber parses a number,
        // while tripleLogicSets looks the name up.
        const std::string index = std::to_string(s);
        sets_.push_back(&setGroup.toggle(index, [this, s] { toggleEnabledTwo(s); }));
        clearGroup.button(index, [this] { tripleLogicSetsClear(); });
        viewGroup.button(table.alphaNames[static_cast<std::size_t>(s)],
                         [this] { tripleLogicSets(); });
        colorSets_.push_back(&colours.image(index));
        colorSets_.back()->setColor(kWhite);
        rowTexts_.push_back(&rowGroup.label(index));
        multiplyTexts_.push_back(&multiplyGroup.label(
            index, "*" + std::to_string(table.multiplyInts.at(static_cast<std::size_t>(s)))));
    }
    allSets_ = &setsObj_->toggle("allSets", [this] { allSetsToggle(); });
    half_ = &setsObj_->toggle("half", [this] { allSetsToggleFirstHalf(); });
    secondHalf_ = &setsObj_->toggle("secondHalf", [this] { allSetsToggleSecondHalf(); });
    half_->setShown(!table.hockey);
    secondHalf_->setShown(!table.hockey);

    auto& seriesGroup = root.group("series");
    for (int p = 0; p < table.seriesCount; ++p) {
        series_.push_back(&seriesGroup.toggle(std::to_string(p)));
    }
    allSeries_ = &root.toggle("allSeries");

    stanButton_ = &root.button("stanButton", [this] { normalBox(); });
    BoxButton_ = &root.button("BoxButton", [this] { otherBox(); });
    fpButton_ = &root.button("fpButton", [this] { fp(); });
    bpButton_ = &root.button("bpButton", [this] { bp(); });
    spButton_ = &root.button("spButton", [this] { sp(); });
    // The straight button starts unusable, as switchKind leaves the button of whichever kind it
    // has just chosen.
    stanButton_->setUsable(false);
    for (Node* kind : {stanButton_, BoxButton_, fpButton_, bpButton_, spButton_}) {
        kind->setShown(table.hockey);
    }

    chipButtons_ = {
        {1, &root.button("oneCoins", [this] { oneCoins(); })},
        {5, &root.button("fiveCoins", [this] { fiveCoins(); })},
        {10, &root.button("tenCoins", [this] { tenCoins(); })},
        {50, &root.button("fifityCoins", [this] { fifityCoins(); })},
        {100, &root.button("hundredCoins", [this] { hundredCoins(); })},
        {500, &root.button("fiveHundredCoins", [this] { fiveHundredCoins(); })},
        {1000, &root.button("thousandCoins", [this] { thousandCoins(); })},
        {5000, &root.button("fiveThousandCoins", [this] { fiveThousandCoins(); })},
    };
    auto& highlights = root.group("chipHighlights");
    for (int h = 0; h < 7; ++h) chipHighlights_.push_back(&highlights.image(std::to_string(h)));

    root.button("evenButtons", [this] { evenButtons(); });
    root.button("oddButtons", [this] { oddButtons(); });
    root.button("allButtons", [this] { allButtons(); });
    auto& horizontal = root.group("horiZontalRows");
    auto& vertical = root.group("verticalRows");
    // The ten buttons of a group share one handler, and their names tell them apart: 0, 10 to 90
    // for the horizontal ones and 0 to 9 for the vertical ones.
    for (int k = 0; k < 10; ++k) {
        horizontal.button(std::to_string(10 * k), [this] { horiZontalRows(); });
        vertical.button(std::to_string(k), [this] { verticalRows(); });
    }
    root.button("allRowsthree", [this] { allRowsthree(); });
    root.button("cancelBetRight", [this] { cancelBetRight(); });
    root.button("cancelbetClear", [this] { cancelbetClear(); });
    root.button("clearFunc", [this] {
        // The check for a blocked board sits here because clearFunc makes none itself; the
        // constructor and refuseLowBalance call it directly.
        if (!blocked()) clearFunc();
    });
    root.button("advancedBetFunc", [this] { advancedBetFunc(); });
    familyTogg_ = &root.toggle("familyTogg");
    familyTogg_->onChanged = [this] { setFamily(familyTogg_->on()); };
    ftwo_ = &root.button("ftwo", [this] { ftwoFunc(); });
    fthree_ = &root.button("fthree", [this] { fthreeFunc(); });
    ftwo_->setUsable(false);
    toggleDisable_ = &root.group("toggleDisable");
    // The multiplier member is dereferenced when the handler runs, not when it is created, so it
    // may be named inside the statement that assigns it.
    twoMult_ = &toggleDisable_->toggle("twoMult", [this] { multToggle(*twoMult_, 2); });
    fourMult_ = &toggleDisable_->toggle("fourMult", [this] { multToggle(*fourMult_, 4); });
    sixMult_ = &toggleDisable_->toggle("sixMult", [this] { multToggle(*sixMult_, 6); });
    tenMult_ = &toggleDisable_->toggle("tenMult", [this] { multToggle(*tenMult_, 10); });
    twoMult_->setOn(true);
    // Hockey points are fixed per unit, so its screen offers no multiplier to choose.
    for (Node* mult : {twoMult_, fourMult_, sixMult_, tenMult_}) mult->setUsable(!table.hockey);

    for (int k = 0; k < LotteryTable::kFields; ++k) {
        if (k >= 110) {
            inp_.push_back(multBets_[static_cast<std::size_t>(k - 110)].tmpIn);
        } else if (k % 11 == 10) {
            inp_.push_back(multBets_[static_cast<std::size_t>(10 + k / 11)].tmpIn);
        } else {
            inp_.push_back(allTarget_[static_cast<std::size_t>(k / 11 * 10 + k % 11)].button);
        }
    }

    // Opening state is the state after a clear: series 0 and set 0 selected, chip 1.
    clearFunc();
    oneCoins();
}

// --- helpers ---------------------------------------------------------------------------------

int thousandmainLogic::pointsPerUnit() const {
    return table_.hockey ? table_.points : multiplier_;
}

// With fThree_ set a quantity counts once, otherwise it is weighted by its set: 5 in a set with
// factor 3 adds 15 to the row. The factor is applied both when adding and when removing, so it
// must be the same both times for a bet to come off in full.
int thousandmainLogic::rowFactor(int set) const {
    return fThree_ ? 1 : table_.multiplyInts.at(static_cast<std::size_t>(set));
}

// Looks up the first character alone, so "A07" is searched as "A"; this relies on set names one
// character long. An empty key gives -1, and callers treat a negative result as no set.
int thousandmainLogic::setOfKey(const std::string& key) const {
    return key.empty() ? -1 : table_.setIndex(key.substr(0, 1));
}

// Reads the selected node's name as a number. Whether it is a valid set number is left to the
// caller.
std::optional<int> thousandmainLogic::chosenNumber() const {
    return readInt(runtime_.selectedName());
}

std::string thousandmainLogic::cellName(const std::string& setName, int cell) const {
    return setName + cellDigits(cell);
}

// Straight and box keys contain the displayed set's name, so they change with renameCells: "A07"
// is the straight key and "A07B" the box key. Pair keys come from the table and are the same
// whatever set is displayed.
std::string thousandmainLogic::pairKey(const buttonHoldTripleFun& cell, Kind kind) const {
    switch (kind) {
        case Kind::FrontPair:
            return cell.fp;
        case Kind::BackPair:
            return cell.bp;
        case Kind::SplitPair:
            return cell.sp;
        case Kind::Box:
            return cell.nameInt + "B";
        case Kind::Straight:
            break;
    }
    return cell.nameInt;
}

// Uses find because operator[] would insert a zero entry for a key that was merely read, and
// betNamesText would then list it.
int thousandmainLogic::quantityOf(const std::string& key) const {
    const auto it = betvalue_.find(key);
    return it == betvalue_.end() ? 0 : it->second;
}

// Pair bets are counted in row 0 without a set factor. Raising a pair from 5 to 8 adds 3 to the
// row; a quantity below 1 takes the full 8 off again and removes the key.
void thousandmainLogic::recordPair(const std::string& key, int money) {
    const auto it = betvalue_.find(key);
    if (money >= 1) {
        rowInts_[0] += money - (it == betvalue_.end() ? 0 : it->second);
        betvalue_[key] = money;
    } else if (it != betvalue_.end()) {
        rowInts_[0] -= it->second;
        betvalue_.erase(it);
    }
}

// The new names are the keys that writeBack and reloadCells use afterwards, so save the old set's
// quantities before calling this. The quantities on the board stay as they are.
void thousandmainLogic::renameCells(const std::string& setName) {
    for (auto& cell : allTarget_) {
        cell.nameInt = cellName(setName, cell.index);
        cell.nameText->setText(cell.nameInt);
    }
}

// Keeps the three quantity fields and the label equal. It changes the display side alone:
// betvalue_ and the row totals are untouched.
void thousandmainLogic::loadCell(buttonHoldTripleFun& cell, int quantity) {
    cell.Money = cell.middleMoney = cell.thisVal = quantity;
    cell.qty->setText(quantityText(quantity));
}

// A key missing from betvalue_ loads as 0, so cells without a bet are blanked and nothing of the
// previous set remains.
void thousandmainLogic::reloadCells(bool boxKeys) {
    for (auto& cell : allTarget_) loadCell(cell, quantityOf(cell.nameInt + (boxKeys ? "B" : "")));
}

// Saves positive quantities only, so an empty cell does not remove an entry already in the table.
// Row totals are not adjusted, which holds as long as the quantities were already counted under
// the same keys.
void thousandmainLogic::writeBack(bool boxKeys) {
    for (const auto& cell : allTarget_) {
        if (cell.Money > 0) betvalue_[cell.nameInt + (boxKeys ? "B" : "")] = cell.Money;
    }
}

void thousandmainLogic::zeroCells() {
    for (auto& cell : allTarget_) loadCell(cell, 0);
}

// Resets the lines' own counters; whatever a line has added to its cells stays there.
void thousandmainLogic::zeroLines() {
    for (auto& line : multBets_) {
        line.Money = 0;
        line.qty->setText("");
    }
}

// Works in one direction: a toggle that is off drops its set, but one that is on selects nothing.
// A set chosen by selectSetOfCell while its toggle is off is dropped too.
void thousandmainLogic::deselectUnchecked() {
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        if (!sets_[s]->on()) setsBool_[s] = false;
    }
}

// Adds to the selection without clearing it or switching the toggle on. The cells share the
// displayed set's name, so any valid cell index finds the same set.
void thousandmainLogic::selectSetOfCell(int cell) {
    const int set = setOfKey(allTarget_.at(static_cast<std::size_t>(cell)).nameInt);
    if (set >= 0) setsBool_[static_cast<std::size_t>(set)] = true;
}

// Recomputed from the rows, so every change to rowInts_ has to come before this call.
void thousandmainLogic::sumRows() {
    betMoney_ = 0;
    for (const int row : rowInts_) betMoney_ += row;
}

void thousandmainLogic::showTotals(bool withAdvance) {
    // An advance count of 0 still means one draw. With a sum of 5, three draws and 2 points per
    // unit, the texts read 15 and 30.
    const int draws = withAdvance && advanceCount_ >= 1 ? advanceCount_ : 1;
    betText_->setText(std::to_string(betMoney_ * draws));
    betDoubleText_->setText(std::to_string(betMoney_ * draws * pointsPerUnit()));
}

void thousandmainLogic::showVorlaRows(bool emptyZeroRows) {
    for (std::size_t s = 0; s < rowInts_.size(); ++s) {
        if (rowInts_[s] > 0) {
            // The row text is twice the stored total, so a row of 4 shows "8". A row at zero keeps
            // its previous text unless emptyZeroRows is set.
            rowTexts_[s]->setText(std::to_string(2 * rowInts_[s]));
        } else if (emptyZeroRows) {
            rowTexts_[s]->setText("");
        }
    }
}

void thousandmainLogic::setMainMoney(float balance) {
    mainMoney_ = balance;
    mainmoneyText_->setText(wholeNumberText(mainMoney_));
}

// --- recording -------------------------------------------------------------------------------

void thousandmainLogic::multipleSelect(int cellIndex, int money) {
    // An index outside the board is ignored. A quantity of 1 or more replaces the old one;
    // anything lower removes the bet.
    if (cellIndex < 0 || cellIndex >= LotteryTable::kCells) return;
    auto& cell = allTarget_[static_cast<std::size_t>(cellIndex)];
    // The digits are cut from the displayed name, "07" from "A07", so that the key can be rebuilt
    // for each selected set and not just for the one on display.
    const std::string digits = cell.nameInt.substr(cell.nameInt.size() - 2);
    const std::string suffix = table_.hockey && boxBool_ ? "B" : "";
    // The key does not contain the series, so a second selected series finds the quantity already
    // stored and adds a difference of 0. With no series selected, no set bet is recorded.
    for (std::size_t p = 0; p < seriesBool_.size(); ++p) {
        if (!seriesBool_[p]) continue;
        for (std::size_t s = 0; s < setsBool_.size(); ++s) {
            if (!setsBool_[s]) continue;
            const std::string key = table_.alphaNames[s] + digits + suffix;
            const int factor = rowFactor(static_cast<int>(s));
            const auto it = betvalue_.find(key);
            if (money >= 1) {
                // Only the change is added: going from 5 to 8 with factor 2 adds 6, and a first
                // entry of 5 adds 10. Entering the same quantity twice leaves the row alone.
                rowInts_[s] += (money - (it == betvalue_.end() ? 0 : it->second)) * factor;
                betvalue_[key] = money;
            } else if (it != betvalue_.end()) {
                rowInts_[s] -= it->second * factor;
                betvalue_.erase(it);
            }
        }
    }
    // Switching to a pair kind empties setsBool_, so the loop above then adds nothing and the bet
    // goes in under its pair key.
    if (bpBool_) recordPair(cell.bp, money);
    if (fpBool_) recordPair(cell.fp, money);
    if (spBool_) recordPair(cell.sp, money);
    if (!table_.hockey) cell.Money = cell.middleMoney = cell.thisVal = money;
    sumRows();
    // Hands back the same balance, so this redraws the label; recording a bet takes no money.
    setMainMoney(mainMoney_);
    showTotals(true);
    if (!table_.hockey) showVorlaRows(advanceCount_ < 1);
}

// --- bet kinds -------------------------------------------------------------------------------

void thousandmainLogic::normalBox() {
    switchKind(Kind::Straight);
}
void thousandmainLogic::otherBox() {
    switchKind(Kind::Box);
}
void thousandmainLogic::fp() {
    switchKind(Kind::FrontPair);
}
void thousandmainLogic::bp() {
    switchKind(Kind::BackPair);
}
void thousandmainLogic::sp() {
    switchKind(Kind::SplitPair);
}

// Moves the board from one hockey bet kind to another: bets on show are stored under the old
// kind's keys, the flags change, and the cells are loaded from the new kind's keys. Calls outside
// hockey or on a blocked board do nothing.
void thousandmainLogic::switchKind(Kind kind) {
    if (!table_.hockey || blocked()) return;
    zeroLines();
    stanButton_->setUsable(kind != Kind::Straight);
    BoxButton_->setUsable(kind != Kind::Box);
    fpButton_->setUsable(kind != Kind::FrontPair);
    bpButton_->setUsable(kind != Kind::BackPair);
    spButton_->setUsable(kind != Kind::SplitPair);
    const bool pair = kind != Kind::Straight && kind != Kind::Box;
    if (pair) {
        // The guard tells code reached through a toggle that this is not a press. Pair bets belong
        // to no set, so none stays selected.
        FlagScope guard(toggleYes_);
        for (std::size_t s = 0; s < sets_.size(); ++s) {
            sets_[s]->setOn(false);
            setsBool_[s] = false;
        }
    }
    if (kind == Kind::Straight) boxBool_ = false;
    for (const auto& cell : allTarget_) {
        if (cell.Money <= 0) continue;
        if (stanBool_) betvalue_[cell.nameInt] = cell.Money;
        if (boxBool_) betvalue_[cell.nameInt + "B"] = cell.Money;
        if (fpBool_) betvalue_[cell.fp] = cell.Money;
        if (bpBool_) betvalue_[cell.bp] = cell.Money;
        if (spBool_) betvalue_[cell.sp] = cell.Money;
    }
    // Set after the loop that saves the board, since it chooses its keys by these flags. Exactly
    // one of the five is true from here on.
    stanBool_ = kind == Kind::Straight;
    boxBool_ = kind == Kind::Box;
    fpBool_ = kind == Kind::FrontPair;
    bpBool_ = kind == Kind::BackPair;
    spBool_ = kind == Kind::SplitPair;
    // Must precede the reload, because pairKey builds straight keys from the cell names.
    if (kind == Kind::Straight) renameCells(table_.alphaNames[0]);
    for (auto& cell : allTarget_) {
        const std::string key = pairKey(cell, kind);
        cell.nameText->setText(pair ? key : cell.nameInt);
        loadCell(cell, quantityOf(key));
    }
    setsObj_->setShown(!pair);
    // Coming from a pair kind no set is selected, and multipleSelect would record nothing; this
    // selects the displayed one.
    if (!pair) selectSetOfCell(0);
    if (kind == Kind::BackPair) {
        for (int l = 0; l < 10; ++l) multBets_[static_cast<std::size_t>(l)].tmpIn->setUsable(false);
    }
}

// --- sets ------------------------------------------------------------------------------------

void thousandmainLogic::tripleLogicSetsCheck() {
    // With toggleYes_ set the caller has already put the target set in initials_, and the selected
    // node's name says nothing about it. Otherwise that name must be a valid set number.
    if (!toggleYes_) {
        const auto set = chosenNumber();
        if (!set || *set < 0 || *set >= table_.setCount()) return;
        initials_ = table_.alphaNames[static_cast<std::size_t>(*set)];
    }
    copyBoardIntoInitials();
}

// Copies the quantities on the board into the set named by initials_ and shows that set. The cells
// keep their quantities, so callers can repeat this for one set after another and give each the
// same bets.
void thousandmainLogic::copyBoardIntoInitials() {
    const std::vector<int> before = rowInts_;
    const bool boxKeys = table_.hockey && boxBool_;
    for (std::size_t p = 0; p < seriesBool_.size(); ++p) {
        if (!seriesBool_[p]) continue;
        for (auto& cell : allTarget_) {
            cell.nameInt = cellName(initials_, cell.index);
            cell.nameText->setText(cell.nameInt);
            // An empty cell is skipped, so a bet the target set already has on that number
            // survives the copy.
            if (cell.Money < 1) continue;
            const std::string key = cell.nameInt + (boxKeys ? "B" : "");
            const int set = setOfKey(key);
            if (set < 0) return;
            const auto it = betvalue_.find(key);
            const int old = it == betvalue_.end() ? 0 : it->second;
            // Counts the difference to what the set had: a cell of 4 over an old 1 with factor 3
            // adds 9. Further selected series find the new quantity stored and add 0.
            rowInts_[static_cast<std::size_t>(set)] += (cell.Money - old) * rowFactor(set);
            betvalue_[key] = cell.Money;
        }
    }
    if (table_.hockey) {
        for (std::size_t s = 0; s < rowInts_.size(); ++s) {
            // Hockey shows the plain total, and rewrites just the rows that this copy changed.
            if (rowInts_[s] != before[s]) rowTexts_[s]->setText(std::to_string(rowInts_[s]));
        }
    } else {
        showVorlaRows(false);
    }
    sumRows();
    showTotals(true);
}

// Deletes the bets of one set, given by its number as text; other text or an out-of-range number
// does nothing. In hockey that text itself is the key prefix, elsewhere the set's alpha name is.
void thousandmainLogic::setsIndiClear(const std::string& first) {
    std::string name = first;
    const auto index = readInt(first);
    if (!index || *index < 0 || *index >= table_.setCount()) return;
    if (!table_.hockey) name = table_.alphaNames[static_cast<std::size_t>(*index)];
    // Pair keys (with a "*") belong to no set: they are counted in row 0 and stay.
    int pairs = 0;
    for (auto it = betvalue_.begin(); it != betvalue_.end();) {
        const bool pair = it->first.find('*') != std::string::npos;
        if (pair) pairs += it->second;
        if (!pair && it->first.starts_with(name)) {
            // erase returns the next iterator, so the loop advances by itself only when an entry
            // is kept.
            it = betvalue_.erase(it);
        } else {
            ++it;
        }
    }
    // If the board shows the deleted set, it moves to the highest-numbered set still marked in
    // setsBool_. With none marked the names stay, and the reload blanks the cells whose entries
    // are gone.
    if (allTarget_[0].nameInt.starts_with(name)) {
        for (int s = table_.setCount() - 1; s >= 0; --s) {
            if (!setsBool_[static_cast<std::size_t>(s)]) continue;
            initials_ = table_.alphaNames[static_cast<std::size_t>(s)];
            renameCells(initials_);
            break;
        }
        reloadCells(false);
    }
    const auto removed = static_cast<std::size_t>(*index);
    // Row 0 also carries the pair bets, which survive: with pairs of 3 and 4 in the table,
    // clearing set 0 leaves the row at 7.
    rowInts_[removed] = removed == 0 ? pairs : 0;
    sumRows();
    for (std::size_t s = 0; s < rowInts_.size(); ++s) {
        if (s == removed) {
            rowTexts_[s]->setText("");
        } else if (table_.hockey) {
            rowTexts_[s]->setText(std::to_string(rowInts_[s]));
        } else if (rowInts_[s] > 0) {
            rowTexts_[s]->setText(std::to_string(2 * rowInts_[s]));
        }
    }
    {
        // allSetsToggle returns at once while seriesYes_ is set, so switching this toggle off
        // cannot reach its branch that empties the board.
        FlagScope guard(seriesYes_);
        allSets_->setOn(false);
    }
    bool anySelected = false;
    for (const bool selected : setsBool_) anySelected = anySelected || selected;
    // Some set has to be selected for the next entry. Hockey falls back to set 0 with an empty
    // board, the other boards are cleared completely.
    if (!anySelected) {
        if (table_.hockey) {
            zeroCells();
            setsBool_[0] = true;
        } else {
            clearFunc();
        }
    }
    betText_->setText(std::to_string(betMoney_));
    betDoubleText_->setText(std::to_string(betMoney_ * pointsPerUnit()));
}

// Makes the chosen set the only selected one and displays it. No bet is deleted: the board is
// saved before the cells are renamed, and the other sets keep their entries in betvalue_.
void thousandmainLogic::tripleLogicSetsClear() {
    zeroLines();
    {
        FlagScope guard(toggleYes_);
        for (std::size_t s = 0; s < sets_.size(); ++s) {
            sets_[s]->setOn(false);
            setsBool_[s] = false;
            colorSets_[s]->setColor(kWhite);
        }
    }
    const bool boxKeys = table_.hockey && boxBool_;
    writeBack(boxKeys);
    const auto set = chosenNumber();
    // Without a valid set number the method ends here with no set selected and the board as it
    // was.
    if (!set || *set < 0 || *set >= table_.setCount()) return;
    setsBool_[static_cast<std::size_t>(*set)] = true;
    initials_ = table_.alphaNames[static_cast<std::size_t>(*set)];
    renameCells(initials_);
    reloadCells(boxKeys);
}

void thousandmainLogic::tripleLogicSets() {
    // Box quantities stay under box keys: writing them back as straight entries would add
    // bets that no row total counts.
    const bool boxKeys = table_.hockey && boxBool_;
    writeBack(boxKeys);
    initials_ = runtime_.selectedName();
    const int set = table_.setIndex(initials_);
    if (set < 0) return;
    // From here the display changes but setsBool_ does not, so new entries still go to the
    // selected sets, which need not include the one on view.
    border_->setColor(table_.borderColor.at(static_cast<std::size_t>(set)));
    renameCells(initials_);
    reloadCells(boxKeys);
}

void thousandmainLogic::allSetsToggle() {
    if (seriesYes_) return;
    FlagScope guard(toggleYes_);
    if (allSets_->on()) {
        // Each pass copies the same board into the next set. With a series selected, the board
        // ends up showing the last set's name.
        for (int s = 0; s < table_.setCount(); ++s) {
            sets_[static_cast<std::size_t>(s)]->setOn(true);
            setsBool_[static_cast<std::size_t>(s)] = true;
            initials_ = table_.alphaNames[static_cast<std::size_t>(s)];
            copyBoardIntoInitials();
        }
        return;
    }
    for (Node* toggle : sets_) toggle->setOn(false);
    zeroCells();
    zeroLines();
    if (!table_.hockey) clearFunc();
    // clearFunc may have left a set selected, so the selection is emptied first; after the next
    // line just the displayed set is selected.
    setsBool_.assign(setsBool_.size(), false);
    selectSetOfCell(0);
}

// Handles the sets from "from" up to but not including "to". Switching on copies the board into
// each of them, switching off deletes their bets.
void thousandmainLogic::showSetsHalf(int from, int to, bool on) {
    deselectUnchecked();
    if (seriesYes_) return;
    FlagScope guard(toggleYes_);
    if (on) {
        for (int s = from; s < to; ++s) {
            sets_[static_cast<std::size_t>(s)]->setOn(true);
            setsBool_[static_cast<std::size_t>(s)] = true;
            initials_ = table_.alphaNames[static_cast<std::size_t>(s)];
            copyBoardIntoInitials();
        }
        return;
    }
    for (int s = from; s < to; ++s) setsIndiClear(std::to_string(s));
    if (from == 0) zeroCells();
    // Deselecting waits until the bets are deleted, because setsIndiClear runs a full clearFunc
    // when it finds no set selected.
    for (int s = from; s < to; ++s) {
        const auto set = static_cast<std::size_t>(s);
        rowInts_[set] = 0;
        rowTexts_[set]->setText("");
        sets_[set]->setOn(false);
        setsBool_[set] = false;
    }
    sumRows();
    showTotals(true);
    selectSetOfCell(0);
}

void thousandmainLogic::allSetsToggleFirstHalf() {
    if (table_.hockey) return;
    // The split is capped at the number of sets: 16 sets divide into 0 to 9 and 10 to 15, while
    // with 8 the second half is an empty range.
    showSetsHalf(0, std::min(10, table_.setCount()), half_->on());
}

void thousandmainLogic::allSetsToggleSecondHalf() {
    if (table_.hockey) return;
    showSetsHalf(std::min(10, table_.setCount()), table_.setCount(), secondHalf_->on());
}

// Empties the bets, totals and board together, so that no row total outlives its entries. The
// cells keep their names, and the balance is merely redrawn.
void thousandmainLogic::clearFunc() {
    FlagScope guard(toggleYes_);
    betvalue_.clear();
    zeroLines();
    zeroCells();
    rowInts_.assign(rowInts_.size(), 0);
    for (Node* row : rowTexts_) row->setText("");
    betMoney_ = 0;
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        sets_[s]->setOn(false);
        setsBool_[s] = false;
        colorSets_[s]->setColor(kWhite);
    }
    setMainMoney(mainMoney_);
    betText_->setText("0");
    betDoubleText_->setText("0");
    seriesBool_.assign(seriesBool_.size(), false);
    // multipleSelect needs a selected series and, for straight and box bets, a selected set;
    // without these the next press would record nothing.
    if (!seriesBool_.empty()) seriesBool_[0] = true;
    // Pair kinds must keep every set unselected, or the next pair bet would also be recorded as a
    // set bet.
    const bool pairKind = table_.hockey && (fpBool_ || bpBool_ || spBool_);
    if (!pairKind) selectSetOfCell(1);
    if (!table_.hockey) {
        setFamily(false);
        half_->setOn(false);
        secondHalf_->setOn(false);
        advanceCount_ = 0;
        // The callback is optional, and runs once advanceCount_ is already 0.
        if (onAdvanceCleared) onAdvanceCleared();
    }
    allSeries_->setOn(false);
    allSets_->setOn(false);
}

// --- for the draw controller -----------------------------------------------------------------

bool thousandmainLogic::coversBet() const {
    // A balance equal to the cost is enough: a sum of 5 at 2 points per unit needs 10. The advance
    // count is not part of this comparison.
    return mainMoney_ >= static_cast<float>(betMoney_ * pointsPerUnit());
}

// Returns true when the bet is refused, and by then the bets are gone. The balance has to be
// compared first, since clearFunc sets the sum to 0.
bool thousandmainLogic::refuseLowBalance() {
    if (coversBet()) return false;
    lowBalance_->setShown(true);
    clearFunc();
    return true;
}

void thousandmainLogic::setAdvanceCount(int count) {
    // Negative counts become 0, which showTotals treats as a single draw.
    advanceCount_ = count < 0 ? 0 : count;
    showTotals(true);
}

// Ends each key with a comma, as in "A07,A12,". The matching text from betValuesText is "5,2,":
// both walk betvalue_ in the same order, so the table must not change between the two calls.
std::string thousandmainLogic::betNamesText() const {
    std::string text;
    for (const auto& [key, quantity] : betvalue_) text += key + ",";
    return text;
}

std::string thousandmainLogic::betValuesText() const {
    std::string text;
    for (const auto& [key, quantity] : betvalue_) text += std::to_string(quantity) + ",";
    return text;
}

// Adds the pairs to betvalue_ without emptying it first, and does not update row totals, cells or
// labels. On a missing or unreadable quantity it returns false, and the entries read before that
// point remain.
bool thousandmainLogic::restoreBetTable(std::string_view names, std::string_view values) {
    auto split = [](std::string_view text) {
        std::vector<std::string_view> pieces;
        std::size_t start = 0;
        while (true) {
            const auto comma = text.find(',', start);
            // For the last piece comma is npos; substr then limits the length to the end of the
            // text.
            pieces.push_back(text.substr(start, comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        return pieces;
    };
    const auto keys = split(names);
    const auto quantities = split(values);
    // The closing comma leaves an empty last piece, so the loop stops one short: "A07,A12," splits
    // into three pieces and restores two. A last name without a comma is therefore not restored.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (i >= quantities.size()) return false;
        const auto quantity = readInt(quantities[i]);
        if (!quantity) return false;
        // The pieces are views into the caller's text, so the key is copied into a string of its
        // own.
        betvalue_[std::string(keys[i])] = *quantity;
    }
    return true;
}

void thousandmainLogic::setBlocked(bool blocked) {
    touchDisable_->setShown(blocked);
}

bool thousandmainLogic::blocked() const {
    // The visibility of touchDisable_ is itself the blocked state; there is no separate flag to
    // keep in step.
    return touchDisable_->shown();
}

// Covers the single set toggles and the one for all sets; the two half toggles keep their state.
void thousandmainLogic::setSetTogglesUsable(bool usable) {
    for (Node* toggle : sets_) toggle->setUsable(usable);
    allSets_->setUsable(usable);
}

}  // namespace dd
