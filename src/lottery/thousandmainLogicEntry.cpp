// Bet entry of the number board: what quantity each cell gets and when. Every change ends in
// multipleSelect, which writes the bet table.
#include "lottery/thousandmainLogic.h"

#include "platform/Runtime.h"
#include "shell/ChosenChip.h"

namespace dd {
namespace {

// A held press adds one chip each time more than this many seconds have built up. The count then
// restarts at zero and drops the excess: with frames of 0.15 s the step comes on the second frame,
// at 0.30 s.
constexpr double kHoldStepSeconds = 0.2;
// A quantity has to stay below this. assignMoneyFunc and assignMoneyFuncOut refuse the value 1000
// itself.
constexpr int kRunningCap = 1000;
constexpr const char* kEntryWhite = "#ffffff";
constexpr const char* kYellow = "#ffff00";

// Zero gives an empty text, so a cell or line without a quantity shows no "0".
std::string entryQuantityText(int quantity) {
    return quantity > 0 ? std::to_string(quantity) : std::string();
}

}  // namespace

void thousandmainLogic::update() {
    if (blocked()) return;
    if (runtime_.keyDownThisFrame(Key::of(KeyCode::F7))) clearFunc();
    if (runtime_.keyDownThisFrame(Key::of(KeyCode::F11))) family();
    if (runtime_.keyDownThisFrame(Key::of(KeyCode::F2))) ftwoFunc();
    if (runtime_.keyDownThisFrame(Key::of(KeyCode::F3))) fthreeFunc();
    if (runtime_.keyDownThisFrame(Key::of(KeyCode::F5))) advancedBetFunc();
    moveByArrows();
}

void thousandmainLogic::chooseChip(int value, int highlight) {
    chips_ = value;
    // The 1000 and 5000 chips share a highlight: the chip's button says which is chosen.
    for (const auto& [chip, button] : chipButtons_)
        button->setState(chip == value ? kChosenChip : "");
    for (std::size_t h = 0; h < chipHighlights_.size(); ++h) {
        chipHighlights_[h]->setShown(static_cast<int>(h) == highlight);
    }
}

// Hidden cells keep their colour, so the highlight shows just the cells that an entry would reach.
void thousandmainLogic::tint(const std::vector<int>& cells, const char* colour) {
    for (const int i : cells) {
        auto& cell = allTarget_.at(static_cast<std::size_t>(i));
        if (cell.button->shown()) cell.myImage->setColor(colour);
    }
}

// --- cells -----------------------------------------------------------------------------------

void thousandmainLogic::cellDown(int i) {
    if (blocked()) return;
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    // Keeps a quantity under `limit`. With the 10 chip the bound is 990: a cell at 989 can still
    // go to 999, while one at 990 refuses the press. cellFrame and cellUp repeat the test because
    // Money grows during a hold.
    if (cell.Money >= limit - chips_) return;
    if (familytree_) {
        // Slot 0 is the pressed cell itself. The family loop in inputMoney and the reset in
        // noHighlight walk this list, so without it the pressed cell would be left out of both.
        if (cell.inputFieldArray.empty()) cell.inputFieldArray.push_back(i);
        cell.inputFieldArray[0] = i;
        tint(cell.inputFieldArray, kYellow);
    }
    cell.isPressed = true;
    cell.hold = false;
    cell.invokeHelp = 0;
}

// Runs while the cell is held and changes nothing but Money and the preview. The bet table hears
// of the new quantity when cellUp calls inputMoney.
void thousandmainLogic::cellFrame(int i, double dt) {
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    if (!cell.isPressed || cell.Money >= limit - chips_) return;
    preview_->setPosition(static_cast<float>(i), 0, 0);
    previewText_->setText(std::to_string(cell.Money));
    preview_->setShown(true);
    cell.invokeHelp += dt;
    if (cell.invokeHelp > kHoldStepSeconds) {
        cell.hold = true;
        cell.invokeHelp = 0;
        cell.Money += chips_;
    }
}

void thousandmainLogic::cellUp(int i) {
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    // A press that cellDown refused never set isPressed, so its release ends here.
    if (!cell.isPressed) return;
    cell.isPressed = false;
    cell.invokeHelp = 0;
    // A press cut short by the blocker records nothing: betting has closed meanwhile.
    if (!blocked()) {
        // A tap adds its chip here, on release. Once a hold step has run the chips are already in
        // Money, so a 5 chip held for two steps gives 10 and the release adds nothing more.
        if (!cell.hold && cell.Money < limit - chips_) cell.Money += chips_;
        inputMoney(i);
    } else {
        // Hold steps touch Money but not thisVal, so loading thisVal again drops them.
        loadCell(cell, cell.thisVal);
    }
    cell.hold = false;
    noHighlight(i);
    preview_->setShown(false);
}

// Hands the quantity in Money on to the bet table. In family mode the shown members of the list
// are set to the pressed cell's quantity, not raised by it: if the pressed cell goes from 20 to
// 25, a member that had 3 is loaded with 25.
void thousandmainLogic::inputMoney(int i) {
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    if (!familytree_) {
        assignMoneyFunc(i);
        multipleSelect(i, cell.Money);
        return;
    }
    // Copied before the loop, because the pressed cell is in its own list and is itself reloaded
    // on the way.
    const int quantity = cell.Money;
    for (const int memberIndex : cell.inputFieldArray) {
        auto& member = allTarget_.at(static_cast<std::size_t>(memberIndex));
        if (!member.button->shown()) continue;
        loadCell(member, quantity);
        multipleSelect(memberIndex, quantity);
    }
}

// Accepts Money as the cell's current quantity and brings thisVal, middleMoney and the label into
// line with it. At 1000 or more, thisVal and the label stay as they were and middleMoney falls
// back to thisVal. The bet table is not written here; inputMoney does that afterwards.
void thousandmainLogic::assignMoneyFunc(int i) {
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    cell.middleMoney = cell.Money;
    if (cell.Money < kRunningCap) {
        cell.thisVal = cell.Money;
        cell.qty->setText(entryQuantityText(cell.Money));
    } else {
        cell.middleMoney = cell.thisVal;
    }
}

// Adds `mon` to a cell from outside, for the line buttons. The sum is tried in middleMoney first,
// so Money changes only if it fits: a cell at 995 given 10 would reach 1005, so it stays at 995
// and middleMoney returns to thisVal, while 4 more takes it to 999.
void thousandmainLogic::assignMoneyFuncOut(int i, int mon) {
    auto& cell = allTarget_.at(static_cast<std::size_t>(i));
    cell.middleMoney += mon;
    if (cell.middleMoney < kRunningCap) {
        cell.Money += mon;
    } else {
        cell.middleMoney = cell.thisVal;
    }
    inputMoney(i);
}

// Unlike tint, this does not skip hidden cells, so a cell hidden while yellow turns white as well.
void thousandmainLogic::noHighlight(int i) {
    for (const int member : allTarget_.at(static_cast<std::size_t>(i)).inputFieldArray) {
        allTarget_.at(static_cast<std::size_t>(member)).myImage->setColor(kEntryWhite);
    }
}

// --- row and column buttons ------------------------------------------------------------------

void thousandmainLogic::lineDown(int l) {
    if (blocked()) return;
    auto& line = multBets_.at(static_cast<std::size_t>(l));
    tint(line.rows, kYellow);
    line.isPressed = true;
    line.hold = false;
    line.invokeHelp = 0;
}

// A line keeps its own running Money, apart from that of its cells. Each hold step goes to the
// cells and the bet table at once, where a single cell waits for the release.
void thousandmainLogic::lineFrame(int l, double dt) {
    auto& line = multBets_.at(static_cast<std::size_t>(l));
    if (!line.isPressed || line.Money >= limit - chips_) return;
    line.preview->setShown(true);
    line.previewText->setText(std::to_string(line.Money));
    line.qty->setText(entryQuantityText(line.Money));
    line.invokeHelp += dt;
    if (line.invokeHelp <= kHoldStepSeconds) return;
    line.hold = true;
    line.invokeHelp = 0;
    line.Money += chips_;
    // Each cell applies its own cap. With the 100 chip a cell at 950 stays there while its
    // neighbour at 200 goes to 300.
    for (const int cell : line.rows) {
        if (allTarget_.at(static_cast<std::size_t>(cell)).button->shown()) {
            assignMoneyFuncOut(cell, chips_);
        }
    }
}

void thousandmainLogic::lineUp(int l) {
    auto& line = multBets_.at(static_cast<std::size_t>(l));
    if (!line.isPressed) return;
    // A tap adds one chip per shown cell on release, unless hold steps have already added theirs.
    // Family mode and a blocked board add nothing, yet the highlight and press state below are
    // still reset.
    if (!familytree_ && !blocked() && !line.hold && line.Money < limit - chips_) {
        line.Money += chips_;
        for (const int cell : line.rows) {
            if (allTarget_.at(static_cast<std::size_t>(cell)).button->shown()) {
                assignMoneyFuncOut(cell, chips_);
            }
        }
    }
    line.qty->setText(entryQuantityText(line.Money));
    for (const int cell : line.rows) {
        allTarget_.at(static_cast<std::size_t>(cell)).myImage->setColor(kEntryWhite);
    }
    line.isPressed = false;
    line.hold = false;
    line.invokeHelp = 0;
    line.preview->setShown(false);
}

// --- set toggles -----------------------------------------------------------------------------

void thousandmainLogic::toggleEnabledTwo(int set) {
    // Changes are ignored while toggleYes_ is set, and so is a set number outside the table.
    if (toggleYes_ || set < 0 || set >= table_.setCount()) return;
    const auto s = static_cast<std::size_t>(set);
    if (sets_[s]->on()) {
        deselectUnchecked();
        setsBool_[s] = true;
        initials_ = table_.alphaNames[s];
        copyBoardIntoInitials();
    } else {
        setsBool_[s] = false;
        // The set is passed as its index in text form, "3" for set 3, not as its name from
        // alphaNames.
        setsIndiClear(std::to_string(set));
    }
}

// --- show, hide, refresh, cancel -------------------------------------------------------------

void thousandmainLogic::evenButtons() {
    for (auto& cell : allTarget_) {
        const bool shown = cell.index % 2 == 1;
        cell.button->setShown(shown);
        cell.nameText->setShown(shown);
        cell.qty->setShown(shown);
    }
    // Just the first ten lines follow the choice; later ones keep their state. The index is
    // unchecked, so multBets_ must hold at least ten.
    for (int l = 0; l < 10; ++l) {
        auto& line = multBets_[static_cast<std::size_t>(l)];
        line.tmpIn->setShown(l % 2 == 1);
        line.qty->setShown(l % 2 == 1);
    }
}

// The counterpart of evenButtons, showing indexes 0, 2, 4 and so on.
void thousandmainLogic::oddButtons() {
    for (auto& cell : allTarget_) {
        const bool shown = cell.index % 2 == 0;
        cell.button->setShown(shown);
        cell.nameText->setShown(shown);
        cell.qty->setShown(shown);
    }
    for (int l = 0; l < 10; ++l) {
        auto& line = multBets_[static_cast<std::size_t>(l)];
        line.tmpIn->setShown(l % 2 == 0);
        line.qty->setShown(l % 2 == 0);
    }
}

void thousandmainLogic::allButtons() {
    for (auto& cell : allTarget_) {
        cell.button->setShown(true);
        cell.nameText->setShown(true);
        cell.qty->setShown(true);
    }
    for (auto& line : multBets_) {
        line.tmpIn->setShown(true);
        line.qty->setShown(true);
    }
}

// Takes up to ten cells from the chosen number, so 20 covers 20 to 29, and stops at the end of the
// board. assignMoneyFunc refreshes each label from Money; neither Money nor the bet table changes.
// Without a chosen number nothing happens.
void thousandmainLogic::horiZontalRows() {
    const auto start = chosenNumber();
    if (familytree_ || !start || *start < 0) return;
    for (int i = *start; i < *start + 10 && i < LotteryTable::kCells; ++i) assignMoneyFunc(i);
}

// Steps by ten from the chosen number to the end of the board: 7 covers 7, 17, 27 and so on.
void thousandmainLogic::verticalRows() {
    const auto start = chosenNumber();
    if (familytree_ || !start || *start < 0) return;
    for (int i = *start; i < LotteryTable::kCells; i += 10) assignMoneyFunc(i);
}

void thousandmainLogic::allRowsthree() {
    if (familytree_) return;
    for (int i = 0; i < LotteryTable::kCells; ++i) assignMoneyFunc(i);
}

void thousandmainLogic::cancelBetRight() {
    if (!blocked()) zeroCells();
}

void thousandmainLogic::cancelbetClear() {
    if (!blocked()) zeroCells();
}

// --- modes -----------------------------------------------------------------------------------

void thousandmainLogic::setFamily(bool on) {
    familytree_ = on;
    for (auto& line : multBets_) line.tmpIn->setUsable(!on);
    familyTogg_->setOn(on);
}

void thousandmainLogic::family() {
    setFamily(!familytree_);
}

void thousandmainLogic::ftwoFunc() {
    // The button of the current mode is the unusable one, so asking for that mode again stops here
    // and the bet is not cleared.
    if (!ftwo_->usable()) return;
    ftwo_->setUsable(false);
    fthree_->setUsable(true);
    clearFunc();
    fThree_ = false;
    toggleDisable_->setShown(true);
    multiplier_ = 2;
    twoMult_->setOn(true);
    fourMult_->setOn(false);
    sixMult_->setOn(false);
    tenMult_->setOn(false);
    // The table needs a multiplyInts entry for each of these texts, since at() throws past the
    // end. An entry of 9 is shown as "*9".
    for (std::size_t s = 0; s < multiplyTexts_.size(); ++s) {
        multiplyTexts_[s]->setText("*" + std::to_string(table_.multiplyInts.at(s)));
    }
}

void thousandmainLogic::fthreeFunc() {
    if (!fthree_->usable()) return;
    ftwo_->setUsable(true);
    fthree_->setUsable(false);
    clearFunc();
    toggleDisable_->setShown(false);
    fThree_ = true;
    for (Node* text : multiplyTexts_) text->setText("*2");
}

void thousandmainLogic::multToggle(Node& chosen, int value) {
    // Exactly one multiplier is current; turning the current one off keeps it.
    if (blocked() || !chosen.on()) {
        // Puts the toggle back to match the multiplier in force. With 4 current, turning 4 off
        // switches it on again, and tapping 6 on a blocked board switches 6 off again.
        chosen.setOn(multiplier_ == value);
        return;
    }
    // Like a mode switch, a new multiplier starts a new bet: entries priced at another
    // multiplier would be sent with a total they were not made for.
    clearFunc();
    multiplier_ = value;
    for (Node* mult : {twoMult_, fourMult_, sixMult_, tenMult_}) mult->setOn(mult == &chosen);
}

void thousandmainLogic::advancedBetFunc() {
    advanceObj_->setShown(true);
}

// --- keyboard navigation ---------------------------------------------------------------------

void thousandmainLogic::focusField(int k) {
    if (k < 0 || k >= LotteryTable::kFields) return;
    inp_[static_cast<std::size_t>(field_)]->setFocused(false);
    field_ = calKun_ = k;
    inp_[static_cast<std::size_t>(k)]->setFocused(true);
}

// Fields lie eleven to a row, so down is +11 and up is -11, and the diagonals are one less or one
// more: up-right -10, up-left -12, down-left +10, down-right +12. A diagonal needs both keys to go
// down in the same frame, returns before the single moves, and stays put at the board's end
// instead of wrapping.
void thousandmainLogic::moveByArrows() {
    const bool up = runtime_.keyDownThisFrame(Key::of(KeyCode::Up));
    const bool down = runtime_.keyDownThisFrame(Key::of(KeyCode::Down));
    const bool left = runtime_.keyDownThisFrame(Key::of(KeyCode::Left));
    const bool right = runtime_.keyDownThisFrame(Key::of(KeyCode::Right));
    constexpr int last = LotteryTable::kFields - 1;
    if (up && right) {
        if (calKun_ - 10 >= 0) focusField(field_ - 10);
        return;
    }
    if (up && left) {
        if (calKun_ - 12 >= 0) focusField(field_ - 12);
        return;
    }
    if (down && left) {
        if (calKun_ + 10 <= last) focusField(field_ + 10);
        return;
    }
    if (down && right) {
        if (calKun_ + 12 <= last) focusField(field_ + 12);
        return;
    }
    // These tests are independent. Left and right going down in one frame both run, the second
    // from where the first has moved to.
    if (right) focusField(field_ + 1 > last ? 0 : field_ + 1);
    if (down) focusField(field_ + 11 > last ? (field_ + 11) % 10 : field_ + 11);
    if (left) focusField(field_ - 1 < 0 ? last : field_ - 1);
    if (up) focusField(field_ - 11 < 0 ? field_ - 11 + 120 : field_ - 11);
}

}  // namespace dd
