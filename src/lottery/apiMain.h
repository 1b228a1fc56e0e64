#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/LotteryTicket.h"
#include "platform/DateTime.h"
#include "platform/Screen.h"
#include "platform/Task.h"
#include "server/GameServer.h"
#include "shell/AppContext.h"

namespace dd {

class LotteryResultsPanel;
class menuPanel;
class LotteryTicketDocument;
class advanceBet;
class kickStart;
class thousandmainLogic;

// The number lottery's draw controller, the screen of both editions (Vorla on screen 2, Hockey
// on screen 3): the draw clock, bet close, the draw state from each last-result reply, the
// ticket encoding and the ticket and advance flows, keeping and restoring the sent bet, and
// winnings. The board, the ticket document and the kick presentation do their own parts.
class apiMain : public Screen {
  public:
    apiMain(Runtime& runtime, AppContext& context, int sceneNum);
    ~apiMain() override;

    void start() override;
    void update(double dt) override;
    void applicationPause(bool paused) override;

    // Handlers bound to the screen's controls.
    void showList();
    void saveBetLocally();
    void claimPointsFunc();
    void winCheck();
    void searchResultFunc();
    void gifDone();
    void hide();
    void reports();
    // From the Hockey edition back to the Vorla edition; from the Vorla edition to sign-in.
    void exitFunc();
    // Opens the screen named like the pressed game-switch button.
    void loadOtherGame();
    static constexpr const char* kGameSwitches[] = {"Vorla",     "Hockey",       "Card16",
                                                    "HorseGame", "FootballGame", "Lobby"};
    void advanceBetSend();

    // The ticket encoding of the bet on the board; false when an entry cannot be encoded.
    bool encodeBet();

    // Draw state.
    double timer = 30;
    bool timeBool = true;
    bool oneTime = false;
    bool nextRound = true;
    bool firstFrame = true;
    bool submitBet = false;
    bool taskdone = false;
    float remMoney = 0;
    std::string currentdrawid;
    DateTime datevalue1{};
    DateTime datevalueSix{};
    std::string datetimeThree;
    DateTime hockeyCheck{};
    std::string ticketNumPrintstr;
    std::string infoToSend;
    std::string qtytosend;
    std::string onetosend;
    std::string imei;
    std::string resultNum;
    int advanceDate = 0;
    std::string timeTotal;

    bool hockey() const;
    thousandmainLogic& TmainLogic() { return *TmainLogic_; }
    advanceBet& advancebet() { return *advancebet_; }
    LotteryTicketDocument& printThousand() { return *print_; }
    LotteryResultsPanel& resultPanel() { return *resultPanel_; }
    std::size_t resultLabelCount() const { return resultText_.size(); }

    static constexpr double kBetCloseBelow = 10;
    static constexpr double kDrawPeriod = 300;
    static constexpr const char* kTicketSaved = "Ticket Saved";
    static constexpr const char* kTicketNotSaved = "Ticket Not Saved";

  private:
    enum class TicketOutcome { Saved, Refused, Failed };

    void buildNodes();
    void setBlocked(bool blocked);
    void requestLastResult();
    void requestBalance();
    Task<> balanceAPI();
    Task<> lastfiveAPI();
    Task<> searchResultTask();
    Task<TicketOutcome> ticketInfAPI(std::string drawtime);
    Task<TicketOutcome> sendInfoAPI(std::string ticketNumber, std::string drawtime);
    Task<> singleTicket();
    Task<> advanceEnum();
    Task<> claimPointsApi(float winnings);
    void onLastResult(const lastfiveObjLottery& reply);
    void placeResults(const lastfiveObjLottery& reply);
    void showWinningsWaiting();
    void refuseTicket();
    void stopAdvanceRun(std::size_t saved, std::size_t total, const std::string& why);
    // The set toggles, and in the Hockey edition `allSets` with them.
    void lockSets();
    // What the device keeps of a sent bet to show it again after a restart: the preferences
    // (key, value) and the texts of the two bet files, as the board stands when it is sent.
    struct SentBet {
        std::vector<std::pair<std::string, std::string>> preferences;
        std::string names;
        std::string values;
        std::filesystem::path namesFile;
        std::filesystem::path valuesFile;
    };
    SentBet sentBet() const;
    // In one preferences transaction (kept whole or not at all), then the files.
    static void storeSentBet(Preferences& prefs, const SentBet& sent);
    // Runs `sale`, holding `selling` until it ends (or is dropped with the screen).
    static Task<> sellHolding(Task<> sale, std::shared_ptr<const bool> selling);
    std::optional<std::string> advanceDrawTime(const std::string& times) const;
    // What the ticket document reads of the board and the controller, as they stand now.
    LotteryTicket boardTicket(std::string tickNum, std::string time) const;
    void showBalance(float balance);
    std::filesystem::path betFile(bool names) const;

    AppContext& context_;
    const int sceneNum_;
    GameServer server_;
    Node& timetext_;
    Node& mainMoneyText_;
    Node& nextDrawText_;
    Node& playerID_;
    Node& ticketNumPrint_;
    Node& lastPoints_;
    Node& result_;
    Node& takeButton_;
    Node& takeGlow_;
    Node& takeMoneyAnim_;
    Node& disableAll_;
    Node& betSent_;
    Node& camOne_;
    Node& camTwo_;
    std::vector<Node*> resultText_;
    std::unique_ptr<thousandmainLogic> TmainLogic_;
    std::unique_ptr<advanceBet> advancebet_;
    std::unique_ptr<LotteryTicketDocument> print_;
    std::unique_ptr<LotteryResultsPanel> resultPanel_;
    std::unique_ptr<menuPanel> menuPanel_;
    kickStart* kickMain_ = nullptr;
};

// The draw clock: whole minutes and seconds left, each with at least two digits.
std::string drawClockText(double secondsLeft);

}  // namespace dd
