#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chipboard/BettingBoard.h"
#include "chipboard/ChipGameTable.h"
#include "documents/TicketSource.h"
#include "platform/DateTime.h"
#include "platform/Screen.h"
#include "platform/TaskScope.h"
#include "server/GameServer.h"
#include "shell/AppContext.h"

namespace dd {

class TicketDocument;
class infoAB;
class menuPanel;

// The controller that the three chip-board game screens share: the draw clock on the frame
// tick, bet close and draw end, the synchronisation with each last-results reply, sending the
// bet and settling it, take, claim, delete, reprint, the results-by-date panel, pause and
// resume. Per-game constants come from the game's table; a game's own class overrides the
// result presentation and whatever else really differs.
class ChipBoardController : public Screen {
  public:
    ChipBoardController(Runtime& runtime, AppContext& context, const ChipGameTable& table);
    ~ChipBoardController() override;

    void start() override;
    void update(double dt) override;
    void applicationPause(bool paused) override;

    // Handlers bound to the screen's controls.
    void showList();
    void takeMoney();
    void claimPointsFunc();
    void deleteticket();
    void Reprint();
    void saveBetLocally();
    void winCheck();
    void openResults();
    void dateChange();
    void exit();
    void reportScene();
    void loadOtherGame();
    // One step of the result animation; it schedules the next itself. Here the random run of
    // highlights over the board that ends on the result (Card-16's result; a public handler of
    // the Horse Game); a game may run its own.
    virtual void animresult();

    // Draw state.
    double timer = 0;
    bool timeBool = true;
    bool firstFrame = true;
    bool nextRound = true;
    bool oneTime = false;
    bool submitBet = false;
    int localRoundCount = 0;
    int timeCount = 0;
    int resultNum = 0;
    float remMoney = 0;
    std::string currentdrawid;
    std::string datetime3;
    DateTime datevalue2{};
    DateTime dateValue5{};
    std::string ticketNumprint;
    int ticketNumLength = 0;
    std::string imeii;
    std::vector<std::string> splitArray;
    std::vector<std::string> timetexts;
    int randTwo = 0;

    BettingBoard& board() { return board_; }
    TicketDocument& Print() { return *print_; }
    infoAB& abinfo() { return *abinfo_; }
    const ChipGameTable& table() const { return table_; }

    static constexpr std::size_t kRecentResults = 10;
    static constexpr const char* kBetTimeOver = "Bet Time Over";
    static constexpr const char* kBetAccepted = "Your Bet has been Accepted";
    static constexpr const char* kGameOver = "Game Over. Press PreBetOK Button or Make Bet.";
    static constexpr const char* kYouWin = "Congratulations!!! You Win ";
    static constexpr int kRandomSteps = 65;
    static constexpr double kStepSeconds = 0.1;

    // A last-results reply as the controller reads it, whichever way the server names the
    // open draw.
    struct DrawReply {
        std::string drawId;
        // The open draw's time as the ticket sends it.
        std::string drawTime;
        std::optional<int> result;
        float winnings = 0;
        std::vector<std::string> recent;
        std::vector<std::string> recentTimes;
        std::optional<DateTime> closes;
        std::optional<DateTime> reference;
        bool ticketHeld = false;
        std::string lastTicket;
    };

  protected:
    // The game's result presentation, started at draw end.
    virtual void presentResult() = 0;
    // After the shared handling of a last-results reply; `first` for the first since opening.
    virtual void afterDrawReply(bool first);
    // After the shared handling of an accepted ticket.
    virtual void ticketAccepted();
    // The picture of a result, for the result image and the result rows.
    std::string resultPicture(int index) const;
    void setTouchDisable(bool active);
    void requestLastResults();
    void requestBalance();
    void enterWinWaiting();
    void resetAfterSettlement();
    // Runs the result animation from `step` on, in place of a running one.
    void restartAnimationAt(int step);
    void playTick(const char* state);

    // The result animation's steps: one chain at a time.
    TaskScope animation_;
    AppContext& context_;
    const ChipGameTable& table_;
    GameServer server_;
    Node& timetext_;
    Node& instructions_;
    Node& result_;
    Node& mainMoneyText_;
    Node& betText_;
    Node& lastTransaction_;
    // The number of the last ticket, for the retailer to read out.
    Node& lastTicketNumber_;
    Node& nextDrawTime_;
    Node& touchDisable_;
    Node& disableAll_;
    Node& takeGlow_;
    Node& takeMoneyAnim_;
    Node& disableGlowObj_;
    Node& betSent_;
    Node& resultImage_;
    BettingBoard board_;

  private:
    void buildNodes();
    void betClose();
    void drawEnd();
    Task<> balanceAPI();
    Task<> lastfiveAPI();
    Task<> sendInfoAPI(SaveTicketForm form);
    Task<> takeAPI(float winnings);
    Task<> claimPointsApi(std::string ticket);
    Task<> deleteAPI(std::string ticket);
    Task<> resultsAPI(std::string year, std::string month, std::string day);
    void onLastResults(const DrawReply& reply);
    DrawReply readReply(const lastfiveObj& reply) const;
    DrawReply readReply(const lastfiveObjFootball& reply) const;
    Task<> claimWinningsApi(float winnings);
    SaveTicketForm ticketForm() const;
    TicketSource ticketSource() const;

    std::unique_ptr<TicketDocument> print_;
    std::unique_ptr<infoAB> abinfo_;
    std::unique_ptr<menuPanel> menuPanel_;
};

// The clock label: minutes part and whole seconds of what is left, hours not shown.
std::string clockText(double secondsLeft);

}  // namespace dd
