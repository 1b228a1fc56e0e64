#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/Task.h"
#include "server/GameServer.h"
#include "shell/AppContext.h"

namespace dd {

// The results history screen: the published results of one day from the results server, one
// draw at a time on a board of labels (`resultsText/N`, N read from characters 1 and 2 of each
// result piece) with a drop-down of the day's draw times, or one result position across every
// draw of the day (`indiParent` rows of eleven labels `nums/0` to `nums/10`). The results
// server's text forms are its own; this screen relies on the comma separation and the digit
// positions only.
class resultsIndiApk : public Screen {
  public:
    static constexpr const char* kName = "ResultsHistory";
    static constexpr int kBoardLabels = 20;
    static constexpr int kPositions = 10;

    resultsIndiApk(Runtime& runtime, AppContext& context);
    ~resultsIndiApk() override;

    void start() override { resultsOpen(); }

    void resultsOpen();
    void dateChange();
    void dayAdjust();
    void timeChange();
    void indiresultPress();
    void exitResults();
    void currentPanel();

    const std::map<std::string, std::string>& resultsData() const { return resultsData_; }

  private:
    Task<> load(std::string year, std::string month, std::string day);
    void showDraw(const std::string& key);
    void clearBoard();

    AppContext& context_;
    GameServer server_;
    Node& month_;
    Node& day_;
    Node& year_;
    Node& timeSelect_;
    Node& viewButton_;
    Node& currentTime_;
    Node& mainPanel_;
    Node& indiPanel_;
    Node& indiParent_;
    std::vector<Node*> resultsText_;
    std::map<std::string, std::string> resultsData_;
    std::vector<std::string> results_;
};

}  // namespace dd
