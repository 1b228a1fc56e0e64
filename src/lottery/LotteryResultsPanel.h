#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Task.h"
#include "server/GameRecords.h"

namespace dd {

class Clock;
class GameServer;
class Node;
class TaskScope;

// The lottery screen's results panel: the date choice, the day's published results from the
// edition's server, one row per draw (Hockey) or two columns of two-digit pieces (Vorla).
// Claiming winnings is the draw controller's.
class LotteryResultsPanel {
  public:
    // Builds `resultPanel` inside root; gifObj and animationObj are the screen's objects that the
    // panel hides while it is shown.
    LotteryResultsPanel(Node& root, GameServer& server, TaskScope& tasks, const Clock& clock,
                        bool hockey);
    LotteryResultsPanel(const LotteryResultsPanel&) = delete;
    LotteryResultsPanel& operator=(const LotteryResultsPanel&) = delete;

    void resultsOpen();
    void dayAdjust();
    void dateChange();
    void indiresultPress();
    void currentPanel();
    void exitResults();
    // The main view: the chosen draw time of the day and that draw's result pieces.
    void timeChange();

    // Applied to a reply of the results-by-date call.
    void resultsFunc(const resultsApi& reply);
    void otherResultsFunc(const resultsApi& reply);

    const std::map<std::string, std::string>& resultsData() const { return resultsData_; }

  private:
    Task<> resultsAPI(std::string year, std::string month, std::string day);
    std::vector<std::string> dayOptions(int monthIndex) const;

    GameServer& server_;
    TaskScope& tasks_;
    const Clock& clock_;
    const bool hockey_;
    Node& resultPanel_;
    Node& gifObj_;
    Node& animationObj_;
    Node& mainPanel_;
    Node& indiPanel_;
    Node& day_;
    Node& month_;
    Node& year_;
    Node& label_;
    Node& timesDrop_;
    Node& timeSelectText_;
    Node& timeResultText_;
    Node& indiParent_;
    Node& indiParentTwo_;
    std::vector<int> dayContain_{0, 2, 4, 6, 7, 9, 11};
    std::map<std::string, std::string> resultsData_;
    std::vector<std::string> results_;
    // The day's draws in reply order, each as the list view reads it, as offered by timesDrop.
    std::vector<std::string> draws_;
};

}  // namespace dd
