/*
 * Lets the player choose several coming draws for one bet. Showing the panel lists the draws from
 * openDraw_ onwards, one per toggle, and marks those chosen before. The toggles hold a working
 * choice only; closeAdvancePanel copies it to selectedTimes_ and tells the board how many draws it
 * covers.
 */
#include "lottery/advanceBet.h"

#include <algorithm>

#include "lottery/thousandmainLogic.h"
#include "platform/DateTimeFormat.h"
#include "server/GameServer.h"

namespace dd {

advanceBet::advanceBet(Node& advanceObj, thousandmainLogic& board)
    : MainLogic_(board),
      mainParent_(advanceObj.group("mainParent")),
      selectNums_(mainParent_.textInput("selectNums", 2)),
      totalText_(mainParent_.label("totalText")) {
    advanceObj.button("openAdvancePanel", [this] { openAdvancePanel(); });
    mainParent_.setShown(false);
    // Set after the panel is first hidden; from then on, becoming visible is what fills the list.
    mainParent_.onShown = [this] { listRemainingDraws(); };
    selectNums_.setNumeric(true);
    selectNums_.onChanged = [this] { numSelect(); };
    mainParent_.button("selectAll", [this] { selectAll(); });
    mainParent_.button("clearAll", [this] { clearAll(); });
    mainParent_.button("closeAdvancePanel", [this] { closeAdvancePanel(); });
    Node& toggles = mainParent_.group("timeToogles");
    for (int k = 0; k < kToggles; ++k) {
        Node& row = toggles.group(std::to_string(k));
        timeToogles_.push_back({&row.label("time"), &row.toggle("thisToggle"), {}});
    }
}

void advanceBet::openAdvancePanel() {
    // Showing an already shown panel lists again, as becoming visible does.
    if (mainParent_.shown()) {
        listRemainingDraws();
        return;
    }
    mainParent_.setShown(true);
}

void advanceBet::listRemainingDraws() {
    // Every row is reset first, since fewer draws may remain than at the last listing.
    for (auto& toggle : timeToogles_) {
        toggle.time->parent()->setShown(false);
        toggle.thisToggle->setOn(false);
        toggle.thisToggle->setUsable(true);
        toggle.time->setText("");
        toggle.times.clear();
    }
    int remaining = 0;
    DateTime t = openDraw_;
    for (auto& toggle : timeToogles_) {
        // Draws are a quarter of an hour apart; the list ends at the first one outside the
        // permitted hours, or when the toggles run out.
        if (t.hour < kFirstHour || t.hour > kLastHour) break;
        toggle.time->parent()->setShown(true);
        toggle.times = format(t, "h:mm tt");
        toggle.time->setText(format(t, "hh:mm"));
        // times is the key a choice is remembered by, so it must be formatted the same way at each
        // listing.
        toggle.thisToggle->setOn(std::find(selectedTimes_.begin(), selectedTimes_.end(),
                                           toggle.times) != selectedTimes_.end());
        ++remaining;
        t = t.addSeconds(15 * 60);
    }
    totalText_.setText("Remaining Draw : " + std::to_string(remaining));
}

void advanceBet::numSelect() {
    // Text that is no whole number counts as 0 and leaves all toggles off.
    const int n = parseWholeNumber(selectNums_.text()).value_or(0);
    for (auto& toggle : timeToogles_) toggle.thisToggle->setOn(false);
    // With openedMinute_ at 45, numbers from 1 to 15 are accepted and 16 selects nothing.
    if (n < 1 || n > 60 - openedMinute_) return;
    for (int k = 0; k < n && k < kToggles; ++k) {
        timeToogles_[static_cast<std::size_t>(k)].thisToggle->setOn(true);
    }
}

void advanceBet::selectAll() {
    for (auto& toggle : timeToogles_) toggle.thisToggle->setOn(true);
}

void advanceBet::clearAll() {
    for (auto& toggle : timeToogles_) toggle.thisToggle->setOn(false);
}

void advanceBet::closeAdvancePanel() {
    selectedTimes_.clear();
    for (const auto& toggle : timeToogles_) {
        const Node& row = *toggle.time->parent();
        // selectAll and numSelect also switch on hidden rows, so the shown test is what keeps rows
        // without a draw out of the choice.
        if (row.shown() && toggle.thisToggle->usable() && toggle.thisToggle->on()) {
            selectedTimes_.push_back(toggle.times);
        }
    }
    mainParent_.setShown(false);
    // The totals on the board must cover the chosen draws before they are sent.
    MainLogic_.setAdvanceCount(static_cast<int>(selectedTimes_.size()));
}

// Resets the toggles and the number field; selectedTimes_ is rebuilt only when the panel is
// closed.
void advanceBet::boardCleared() {
    clearAll();
    selectNums_.setText("");
}

}  // namespace dd
