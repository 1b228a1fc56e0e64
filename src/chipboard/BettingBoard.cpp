/*
 * Keeps the chips laid on a betting grid and moves money between the balance and the bet. Presses,
 * releases and frame callbacks of cells and groups end in layChip(), which checks the limits and
 * then changes cell, balance and bet together; doubling, cancelling and repeating a bet change the
 * same figures directly. The balance is the shared context_.state.mainMoney, lowered as soon as a
 * chip is laid. betMoneyTarget_ and betDouble_ move in step: refunds use the first, the display
 * the second. The ChipGameTable selects the rules that differ between games.
 */
#include "chipboard/BettingBoard.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/NumberText.h"
#include "platform/Screen.h"
#include "presentations/destroyCoins.h"
#include "shell/AppContext.h"
#include "shell/ChosenChip.h"

namespace dd {
namespace {

std::string amountText(float amount) {
    return amount > 0 ? plainNumberText(amount) : "";
}

// Between the table's two colours at the fraction PingPong(time × 5, 0.9).
std::string blinkColour(double timeSinceStart, const std::array<int, 3>& from,
                        const std::array<int, 3>& to) {
    // At 0.3 s the product is 1.5; that is past 0.9, so it folds back to 1.8 - 1.5 = 0.3, and a
    // level running from 0 to 100 becomes 30. The fraction peaks at 0.9, so the second colour is
    // never fully reached. One swing there and back takes 1.8 / 5 = 0.36 s.
    const double length = 0.9;
    const double t = std::fmod(timeSinceStart * 5, length * 2);
    const double fraction = t <= length ? t : length * 2 - t;
    int level[3];
    for (int c = 0; c < 3; ++c) {
        level[c] = static_cast<int>(std::lround(from[c] + (to[c] - from[c]) * fraction));
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", level[0], level[1], level[2]);
    return text;
}

}  // namespace

BettingBoard::BettingBoard(Screen& screen, const ChipGameTable& table, AppContext& context,
                           BoardNodes nodes)
    : screen_(screen), table_(table), context_(context), nodes_(nodes) {
    Node& root = screen.root();
    auto& cells = root.rows("all", [](Node& row) {
        row.button("button");
        row.label("moneyText");
        row.image("highlight").setShown(false);
        row.image("glow").setShown(false);
        // The cell's flying chip, shown while one flies (destroyCoins).
        row.position("coinAnim").setShown(false);
    });
    all_.resize(table.cells.size());
    // The handlers capture the index and look the cell up when called. The node pointers are kept
    // for the board's whole life, so rows added later must not move the nodes of earlier ones.
    for (std::size_t i = 0; i < all_.size(); ++i) {
        Node& row = cells.addRow();
        auto& cell = all_[i];
        // Holds the cell's own index: layChip() copies it to lastButtonPress_ for
        // cancelSpecificBet(), and holdFrame() uses it to find the cell again.
        cell.lastButtonPress = static_cast<int>(i);
        cell.names = table.cells[i];
        cell.button = row.find("button");
        cell.moneyText = row.find("moneyText");
        cell.highlight = row.find("highlight");
        cell.glow = row.find("glow");
        cell.coinAnim = row.find("coinAnim");
        cell.button->setText(cell.names);
        cell.button->onPress = [this, i] { cellDown(i); };
        cell.button->onRelease = [this, i] { cellUp(i); };
        cell.button->onSelectedFrame = [this, i] {
            cellFrame(i, context_.runtime.lastFrameDuration());
        };
    }
    if (!table.groups.empty()) {
        auto& groups = root.rows("multatwo", [](Node& row) {
            row.button("button");
            row.label("moneyText");
        });
        multatwo_.resize(table.groups.size());
        for (std::size_t g = 0; g < multatwo_.size(); ++g) {
            Node& row = groups.addRow();
            auto& group = multatwo_[g];
            group.holds = table.groups[g];
            group.button = row.find("button");
            group.moneyText = row.find("moneyText");
            group.button->onPress = [this, g] { groupDown(g); };
            group.button->onRelease = [this, g] { groupUp(g); };
            group.button->onSelectedFrame = [this, g] {
                groupFrame(g, context_.runtime.lastFrameDuration());
            };
        }
    }
    for (std::size_t c = 0; c < kChips.size(); ++c) {
        chipButtons_.push_back(&root.button(kChips[c].handler, [this, c] { selectChip(c); }));
    }
    auto& highlights = root.rows("chipHighlights", [](Node& row) { row.image("image"); });
    for (int h = 0; h < table.chipHighlightCount; ++h) {
        chipHighlights_.push_back(highlights.addRow().find("image"));
        chipHighlights_.back()->setShown(false);
    }
    preview_ = &root.label("previeObj");
    preview_->setShown(false);
    // Null for a table that names no marker, which is why selectChip() tests it.
    if (!table.chipMarker.empty()) chipMarker_ = &root.position(table.chipMarker);
    if (!table.odd.empty()) {
        root.button("oddButtons", [this] { oddButtons(); });
        root.button("evenButtons", [this] { evenButtons(); });
        root.button("doubleAmount", [this] { doubleAmount(); });
    }
    if (!table.colorGroups.empty()) {
        auto& colors = root.rows("colorButtonsone", [](Node& row) {
            row.button("numsBalance");
            row.button("cancelbalance");
        });
        for (std::size_t c = 0; c < table.colorGroups.size(); ++c) {
            Node& row = colors.addRow();
            row.find("numsBalance")->onClick = [this, c] { numsBalance(c); };
            row.find("cancelbalance")->onClick = [this, c] { cancelbalance(c); };
        }
        // colorLaid_[c][i] is what colour c has put on cell i, so that cancelbalance() can take
        // back that share and leave other chips.
        colorLaid_.assign(table.colorGroups.size(), std::vector<float>(all_.size(), 0.f));
    }
}

void BettingBoard::selectChip(std::size_t chipIndex) {
    if (chipIndex >= kChips.size()) return;
    chipMoney_ = kChips[chipIndex].value;
    // Two chips may share a highlight: the chip itself says which of them is chosen.
    for (std::size_t c = 0; c < chipButtons_.size(); ++c) {
        chipButtons_[c]->setState(c == chipIndex ? kChosenChip : "");
    }
    // An index that matches no highlight hides them all.
    const int shown = table_.chipHighlights[chipIndex];
    for (std::size_t h = 0; h < chipHighlights_.size(); ++h) {
        chipHighlights_[h]->setShown(static_cast<int>(h) == shown);
    }
    if (chipMarker_) {
        chipMarker_->setPosition(static_cast<float>(table_.chipMarkerPositions[chipIndex]), 0, 0);
    }
}

void BettingBoard::selectChipValue(float value) {
    // A value that belongs to no chip leaves the choice as it was. The comparison is exact, so
    // pass a chip's own value.
    for (std::size_t c = 0; c < kChips.size(); ++c) {
        if (kChips[c].value == value) selectChip(c);
    }
}

bool BettingBoard::belowLimit(const buttonHoldATwo& cell) const {
    // The cell must stay below the limit after the chip is added. If the limit were 1000 and the
    // chip 10, a cell holding 980 would pass, but one holding 990 would not.
    return !table_.perCellLimit || cell.Money < limit - chipMoney_;
}

// Lays one chosen chip on a cell. A false return means that nothing was paid: the balance, the
// limit and the running cap are all tested before any money moves.
bool BettingBoard::layChip(std::size_t cellIndex) {
    if (cellIndex >= all_.size()) return false;
    auto& cell = all_[cellIndex];
    float& balance = context_.state.mainMoney;
    // A chip worth the whole balance is allowed, so the balance can reach zero here but not fall
    // below it.
    if (chipMoney_ <= 0 || chipMoney_ > balance) return false;
    if (!belowLimit(cell)) return false;
    cell.middleMoney += chipMoney_;
    if (cell.middleMoney > kRunningCap) {
        // The trial addition is undone by going back to thisVal, the amount the cell shows.
        cell.middleMoney = cell.thisVal;
        return false;
    }
    cell.Money += chipMoney_;
    cell.thisVal += chipMoney_;
    cell.moneyText->setText(amountText(cell.thisVal));
    preview_->setText(plainNumberText(cell.Money));
    // Together with moveMade_ below, this tells cancelSpecificBet() which cell to empty.
    lastButtonPress_ = cell.lastButtonPress;
    balance -= chipMoney_;
    showBalance();
    betMoneyTarget_ += chipMoney_;
    betDouble_ += chipMoney_;
    showBet();
    moveMade_ = true;
    return true;
}

void BettingBoard::cellDown(std::size_t cellIndex) {
    auto& cell = all_.at(cellIndex);
    cell.isPressed = true;
    // The x value is the cell's index, not a distance.
    preview_->setPosition(static_cast<float>(cellIndex), 0, 0);
    preview_->setText(amountText(cell.Money));
    preview_->setShown(true);
}

// The hold of tables with holdWithoutTap: lays one chip each time the collected frame time passes
// kHoldRepeatSeconds. While the chip cannot be afforded, the limit is reached or the board is not
// free, it returns early and the collected time stands still.
void BettingBoard::holdFrame(buttonHoldATwo& cell, double dt) {
    if (context_.state.mainMoney < chipMoney_ || !belowLimit(cell) || !free()) return;
    preview_->setText(plainNumberText(cell.Money));
    preview_->setShown(true);
    cell.invokeHelp += dt;
    if (cell.invokeHelp <= kHoldRepeatSeconds) return;
    cell.invokeHelp = 0;
    // Football Game cells record neither the last cell played nor a move.
    const bool moved = moveMade_;
    // layChip() overwrites both fields, so they are saved here and put back afterwards;
    // cancelSpecificBet() then takes no notice of this chip.
    const int last = lastButtonPress_;
    // Set only when a chip was really laid, so releasing after a refused repeat still counts as a
    // tap in cellUp().
    if (layChip(static_cast<std::size_t>(cell.lastButtonPress))) cell.hold = true;
    moveMade_ = moved;
    lastButtonPress_ = last;
}

void BettingBoard::cellFrame(std::size_t cellIndex, double dt) {
    auto& cell = all_.at(cellIndex);
    if (!cell.isPressed) return;
    if (table_.holdWithoutTap) return holdFrame(cell, dt);
    if (!belowLimit(cell)) return;
    const float balance = context_.state.mainMoney;
    // animOver is cleared by the launch and set again only in cellUp(), so one press throws at
    // most one flying chip however many chips it lays. The balance must exceed two chips: with a
    // chip of 10, a balance of 20 launches nothing and 21 does.
    if (free() && cell.animOver && cell.middleMoney + chipMoney_ <= table_.holdLaunchCap &&
        balance > 2 * chipMoney_) {
        destroyCoins::launch(screen_, *cell.coinAnim, destroyCoins::kPasser, destroyCoins::kCell);
        cell.animOver = false;
    }
    cell.invokeHelp += dt;
    if (cell.invokeHelp > kHoldRepeatSeconds) {
        if (balance > 0 && free()) layChip(cellIndex);
        // The wait starts again even when no chip could be laid, so a refused chip is not retried
        // on every frame.
        cell.invokeHelp = 0;
    }
}

// The release lays the chip of a tap. After a hold that repeated three times, an ordinary table
// adds a fourth chip here, while a holdWithoutTap table stays at three because hold is set.
void BettingBoard::cellUp(std::size_t cellIndex) {
    auto& cell = all_.at(cellIndex);
    cell.isPressed = false;
    if (table_.holdWithoutTap) {
        const bool moved = moveMade_;
        const int last = lastButtonPress_;
        if (!cell.hold && free()) layChip(cellIndex);
        moveMade_ = moved;
        lastButtonPress_ = last;
        cell.hold = false;
    } else if (context_.state.mainMoney > 0 && free() && belowLimit(cell)) {
        cell.animOver = true;
        layChip(cellIndex);
    }
    preview_->setShown(false);
    preview_->setText("");
    cell.invokeHelp = 0;
}

void BettingBoard::layGroup(multipleAtwo& group) {
    if (chipMoney_ <= 0 || chipMoney_ > context_.state.mainMoney) return;
    for (const int cell : group.holds) layChip(static_cast<std::size_t>(cell));
    group.money += chipMoney_;
    group.moneyText->setText(amountText(group.money));
    moveMade_ = true;
}

void BettingBoard::groupDown(std::size_t groupIndex) {
    multatwo_.at(groupIndex).isPressed = true;
}

// Also guards the colour buttons in numsBalance().
bool BettingBoard::groupsAllowed() const {
    const float balance = context_.state.mainMoney;
    return balance > 0 && balance >= table_.groupMinimumBalance && free();
}

void BettingBoard::groupFrame(std::size_t groupIndex, double dt) {
    auto& group = multatwo_.at(groupIndex);
    if (!group.isPressed) return;
    group.invokeHelp += dt;
    if (group.invokeHelp <= kHoldRepeatSeconds) return;
    group.invokeHelp = 0;
    // The group's own amount is held below the limit on every table, whereas cells are limited
    // only where perCellLimit is set.
    if (group.money < limit - chipMoney_ && groupsAllowed()) {
        layGroup(group);
        group.hold = true;
    }
}

void BettingBoard::groupUp(std::size_t groupIndex) {
    auto& group = multatwo_.at(groupIndex);
    group.isPressed = false;
    // The same tap rule as in cellUp(): a hold that has already laid chips cancels the tap only on
    // holdWithoutTap tables.
    const bool tapCounts = !table_.holdWithoutTap || !group.hold;
    if (tapCounts && group.money < limit - chipMoney_ && groupsAllowed()) layGroup(group);
    group.hold = false;
    group.invokeHelp = 0;
}

void BettingBoard::launchChip(buttonHoldATwo& cell) {
    destroyCoins::launch(screen_, *cell.coinAnim, destroyCoins::kPasser, destroyCoins::kCell);
}

void BettingBoard::layOnEach(const std::vector<int>& cells) {
    // Five chips are the price of entry, not the cost. With a chip of 10, a balance of 50 is
    // enough to begin, and layChip() then refuses cells once the money is gone.
    if (chipMoney_ <= 0 || context_.state.mainMoney < 5 * chipMoney_ || !free()) return;
    for (const int index : cells) {
        auto& cell = all_.at(static_cast<std::size_t>(index));
        // Tested before layChip(), so the chip flies only to cells that already held money.
        if (cell.Money > 0) launchChip(cell);
        layChip(static_cast<std::size_t>(index));
    }
}

void BettingBoard::oddButtons() {
    layOnEach(table_.odd);
}

void BettingBoard::evenButtons() {
    layOnEach(table_.even);
}

void BettingBoard::doubleAmount() {
    float& balance = context_.state.mainMoney;
    // The balance must cover the whole bet beforehand, because the loop below does not check it
    // per cell. With 30 and 20 on two cells and a balance of 60, the bet becomes 100 and the
    // balance 10.
    if (!free() || betMoneyTarget_ <= 0 || balance < betMoneyTarget_) return;
    // A chip must be chosen and affordable too, although the amounts added come from the cells.
    if (chipMoney_ <= 0 || chipMoney_ > balance) return;
    for (auto& cell : all_) {
        if (cell.Money <= 0) continue;
        launchChip(cell);
        // A copy, because cell.Money changes below while the balance and the bet need the old
        // amount.
        const float amount = cell.Money;
        cell.middleMoney += amount;
        if (cell.middleMoney > kRunningCap) {
            // A cell that would pass the cap keeps its chips and is not charged; the others are
            // still doubled.
            cell.middleMoney -= amount;
            continue;
        }
        lastButtonPress_ = cell.lastButtonPress;
        betMoneyTarget_ += amount;
        betDouble_ += amount;
        balance -= amount;
        cell.Money += amount;
        cell.thisVal = cell.Money;
        cell.moneyText->setText(amountText(cell.thisVal));
        moveMade_ = true;
    }
    showBalance();
    showBet();
}

void BettingBoard::numsBalance(std::size_t colorIndex) {
    if (colorIndex >= table_.colorGroups.size()) return;
    lastcolorcount_ = static_cast<int>(colorIndex);
    colorButton_ = true;
    if (chipMoney_ > 0 && groupsAllowed()) {
        for (const int cell : table_.colorGroups[colorIndex]) {
            const auto index = static_cast<std::size_t>(cell);
            // Only accepted chips are recorded, so cancelbalance() does not refund a chip that was
            // never paid for.
            if (layChip(index)) colorLaid_[colorIndex][index] += chipMoney_;
        }
    }
    // layChip() has set this; clearing it means cancelSpecificBet() does nothing after a colour
    // bet, which is taken back through cancelbalance().
    moveMade_ = false;
}

void BettingBoard::cancelbalance(std::size_t colorIndex) {
    if (colorIndex >= colorLaid_.size() || !free()) return;
    for (std::size_t i = 0; i < all_.size(); ++i) {
        auto& cell = all_[i];
        // A cell may have been cleared or changed since: never take back more than it holds.
        const float amount = std::min(colorLaid_[colorIndex][i], cell.Money);
        colorLaid_[colorIndex][i] = 0;
        if (amount <= 0) continue;
        cell.Money -= amount;
        cell.thisVal = cell.Money;
        cell.middleMoney = cell.Money;
        cell.moneyText->setText(amountText(cell.Money));
        context_.state.mainMoney += amount;
        betMoneyTarget_ -= amount;
        betDouble_ -= amount;
    }
    showBalance();
    showBet();
}

// Touches neither the balance nor the bet totals, so callers must settle those. previousMoney is
// kept too, which lets previousBet() clear the board and then refill it.
void BettingBoard::clearCells() {
    for (auto& cell : all_) {
        cell.Money = 0;
        cell.thisVal = 0;
        cell.middleMoney = 0;
        cell.moneyText->setText("");
    }
    for (auto& group : multatwo_) {
        group.money = 0;
        group.moneyText->setText("");
    }
    for (auto& laid : colorLaid_) std::fill(laid.begin(), laid.end(), 0.f);
}

void BettingBoard::cancelBetOpti() {
    clearCells();
    // The Football Game keeps its saved bet: the next sent bet overwrites it.
    if (!table_.savedBetAsText) {
        for (std::size_t i = 0; i < all_.size(); ++i) {
            context_.prefs.deleteKey(table_.savedCellKeyPrefix + std::to_string(i));
        }
        context_.prefs.deleteKey(table_.savedStakeKey);
    }
    // Refunds the whole bet, so it has to come before betMoneyTarget_ is set to zero.
    context_.state.mainMoney += betMoneyTarget_;
    showBalance();
    betMoneyTarget_ = 0;
    betDouble_ = 0;
    showBet();
}

// Empties the board without a refund and leaves the saved bet alone, unlike cancelBetOpti(): the
// chips count as spent.
void BettingBoard::cancelbetClear() {
    clearCells();
    betMoneyTarget_ = 0;
    betDouble_ = 0;
    showBet();
}

// Takes back everything on the last cell played, not just its last chip: three chips of 10 return
// 30. It goes one step back only, as moveMade_ stays false until another chip is laid.
void BettingBoard::cancelSpecificBet() {
    if (!moveMade_) return;
    if (lastButtonPress_ >= 0 && static_cast<std::size_t>(lastButtonPress_) < all_.size()) {
        auto& cell = all_[static_cast<std::size_t>(lastButtonPress_)];
        context_.state.mainMoney += cell.Money;
        betMoneyTarget_ -= cell.Money;
        betDouble_ -= cell.Money;
        cell.Money = 0;
        cell.thisVal = 0;
        cell.middleMoney = 0;
        // Also drops the cell from a later previousBet().
        cell.previousMoney = 0;
        cell.moneyText->setText("");
        showBalance();
        showBet();
    }
    moveMade_ = false;
}

void BettingBoard::previousBet() {
    disableGlow();
    const float previous = std::accumulate(
        all_.begin(), all_.end(), 0.f,
        [](float sum, const buttonHoldATwo& cell) { return sum + cell.previousMoney; });
    // Chips already on the board go back to the balance first, so the stake is exactly the
    // previous ticket's and nothing is counted twice.
    float& balance = context_.state.mainMoney;
    // The chips on the board count as money at hand. With a balance of 40, a bet of 30 and a
    // previous ticket of 60, 70 is enough: the balance ends at 10 and the bet at 60. If it is not
    // enough, or there is no previous bet, the chips stay as they are.
    if (balance + betMoneyTarget_ >= previous && previous > 0) {
        balance += betMoneyTarget_;
        betMoneyTarget_ = 0;
        betDouble_ = 0;
        clearCells();
        for (auto& cell : all_) {
            cell.Money = cell.previousMoney;
            cell.thisVal = cell.previousMoney;
            cell.middleMoney = cell.previousMoney;
            balance -= cell.previousMoney;
            betMoneyTarget_ += cell.previousMoney;
            betDouble_ += cell.previousMoney;
            cell.moneyText->setText(amountText(cell.thisVal));
        }
    }
    showBalance();
    showBet();
    nodes_.instructions.setText(kMakeBet);
}

void BettingBoard::disableGlow() {
    for (auto& cell : all_) {
        cell.startBlink = false;
        cell.glow->setShown(false);
    }
    nodes_.disableGlowObj.setShown(false);
    nodes_.instructions.setText(kMakeBet);
}

void BettingBoard::startBlink(std::size_t cellIndex) {
    if (cellIndex >= all_.size()) return;
    all_[cellIndex].startBlink = true;
    all_[cellIndex].glow->setShown(true);
}

void BettingBoard::updateBlinkers(double timeSinceStart) {
    for (auto& cell : all_) {
        if (cell.startBlink) {
            cell.glow->setColor(blinkColour(timeSinceStart, table_.blinkFrom, table_.blinkTo));
        }
    }
}

void BettingBoard::hideHighlights() {
    for (auto& cell : all_) cell.highlight->setShown(false);
}

void BettingBoard::showHighlight(std::size_t cellIndex, bool shown) {
    if (cellIndex < all_.size()) all_[cellIndex].highlight->setShown(shown);
}

void BettingBoard::rememberSentBet(const std::string& retailerId) {
    // Stays in scope until the method returns, so it spans the writes of both branches.
    Preferences::Batch batch(context_.prefs);
    if (table_.savedBetAsText) {
        for (std::size_t i = 0; i < all_.size(); ++i) {
            const std::string key = table_.savedCellKeyPrefix + std::to_string(i);
            // Written for each cell, so an empty one replaces the amount left by an earlier bet.
            context_.prefs.setString(key, "");
            if (all_[i].Money > 0) context_.prefs.setString(key, wholeNumberText(all_[i].Money));
        }
        context_.prefs.setString(table_.savedStakeKey, nodes_.betText.text());
        return;
    }
    for (std::size_t i = 0; i < all_.size(); ++i) {
        // What previousBet() will lay again. Tables that save the bet as text return above and do
        // not set it.
        all_[i].previousMoney = all_[i].Money;
        context_.prefs.setFloat(table_.savedCellKeyPrefix + std::to_string(i), all_[i].Money);
    }
    context_.prefs.setFloat(table_.savedStakeKey, betMoneyTarget_);
    // Lets saveBetLocally() tell whose bet this is.
    context_.prefs.setString("playerID", retailerId);
}

// Brings a saved bet back to the display. Text tables get their texts and nothing else; the others
// also get previousMoney and the stake. cell.Money is not changed in either case.
void BettingBoard::saveBetLocally(const std::string& retailerId) {
    if (table_.savedBetAsText) {
        for (std::size_t i = 0; i < all_.size(); ++i) {
            all_[i].moneyText->setText(
                context_.prefs.getString(table_.savedCellKeyPrefix + std::to_string(i)));
        }
        nodes_.betText.setText(context_.prefs.getString(table_.savedStakeKey));
        return;
    }
    // A bet saved under another retailer's id is ignored, and the board keeps what it shows.
    if (context_.prefs.getString("playerID") != retailerId) return;
    for (std::size_t i = 0; i < all_.size(); ++i) {
        auto& cell = all_[i];
        cell.previousMoney = context_.prefs.getFloat(table_.savedCellKeyPrefix + std::to_string(i));
        cell.moneyText->setText(amountText(cell.previousMoney));
    }
    setStake(context_.prefs.getFloat(table_.savedStakeKey));
}

// Sets both totals at once, since the rest of the class expects them to be equal.
void BettingBoard::setStake(float stake) {
    betMoneyTarget_ = stake;
    betDouble_ = stake;
    showBet();
}

void BettingBoard::showBalance() {
    nodes_.mainMoneyText.setText(wholeNumberText(context_.state.mainMoney));
}

void BettingBoard::showBet() {
    nodes_.betText.setText(plainNumberText(betDouble_));
}

}  // namespace dd
