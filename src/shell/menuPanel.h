#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Task.h"
#include "platform/TaskScope.h"
#include "server/AccountServer.h"
#include "shell/AppContext.h"

namespace dd {

// The account panel of every game screen: the points received and sent, the decision on a
// pending transfer picked from either list, sending points to the retailer's agent, and the
// way to the reports screen, back to the last game screen, to the results history and out to
// the login screen. The button "accountPanel" on the screen's root shows it; it reloads both
// lists each time it is shown. Rows are addressed as "menuPanel/recievePanel/N" and
// "menuPanel/sentPanel/N"; the decision buttons are named by their codes ("1" accept, "2"
// reject, "3" cancel a transfer sent). It must outlive the tasks it starts (the screen's).
class menuPanel {
  public:
    static constexpr const char* kResultsHistory = "ResultsHistory";
    static constexpr int kDecisionCodes[] = {1, 2, 3};

    menuPanel(AppContext& context, TaskScope& tasks, Node& screenRoot);
    menuPanel(const menuPanel&) = delete;
    menuPanel& operator=(const menuPanel&) = delete;

    void refresh();
    void transferPoints();
    void idSet();
    void acceptRejectInt(std::string Id) { id = std::move(Id); }
    void report();
    void panelClose();
    void LogOut();

    // `ID` of the row picked last; empty after a successful decision.
    std::string id;
    int decision = 0;
    // The row ids of each list, in row order.
    std::vector<std::string> recieveList;
    std::vector<std::string> sentList;

  private:
    void shown();
    Task<> loadReceived();
    Task<> loadSent();
    Task<> decide();
    Task<> send(int points);
    void showBalance();

    AppContext& context_;
    TaskScope& tasks_;
    AccountServer server_;
    Node& panel_;
    Node& disableTouch_;
    Node& response_;
    Node& sponsorID_;
    Node& balance_;
    Node& points_;
    Node& recievePanel_;
    Node& sentPanel_;
};

}  // namespace dd
