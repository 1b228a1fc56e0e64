#pragma once

#include <string>
#include <vector>

#include "lottery/timeToggleClass.h"
#include "platform/DateTime.h"

namespace dd {

class Node;
class thousandmainLogic;

// The advance panel: lists the day's remaining draws from the open one on, lets the operator
// tick them, and fixes the advance list when it closes. Sending one ticket per chosen draw is
// the draw controller's.
class advanceBet {
  public:
    static constexpr int kToggles = 52;
    static constexpr int kFirstHour = 10;
    static constexpr int kLastHour = 21;

    // Builds the panel `mainParent` and its button `openAdvancePanel` inside advanceObj.
    advanceBet(Node& advanceObj, thousandmainLogic& board);
    advanceBet(const advanceBet&) = delete;
    advanceBet& operator=(const advanceBet&) = delete;

    void openAdvancePanel();
    void listRemainingDraws();
    void numSelect();
    void selectAll();
    void clearAll();
    void closeAdvancePanel();
    // The board's clear: unticks every toggle and empties the count field, keeps the list.
    void boardCleared();

    // The closing time of the open draw, where the listing starts.
    void setOpenDraw(const DateTime& closing) { openDraw_ = closing; }
    // The minute of the time the board screen opened, which bounds the count.
    void setOpenedMinute(int minute) { openedMinute_ = minute; }

    const std::vector<std::string>& selectedTimes() const { return selectedTimes_; }
    const std::vector<timeToggleClass>& timeToogles() const { return timeToogles_; }
    Node& mainParent() { return mainParent_; }

  private:
    thousandmainLogic& MainLogic_;
    Node& mainParent_;
    Node& selectNums_;
    Node& totalText_;
    std::vector<timeToggleClass> timeToogles_;
    std::vector<std::string> selectedTimes_;
    DateTime openDraw_{};
    int openedMinute_ = 0;
};

}  // namespace dd
