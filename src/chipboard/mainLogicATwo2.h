#pragma once

#include "chipboard/ChipBoardController.h"

namespace dd {

class raceMain;

// The Horse Game: the shared chip-board design with odd, even and double buttons, a ring that
// empties over the last 180 s of the clock, the number of the last ticket kept across reloads
// in the last-ticket holder, and the result shown as a horse race after which the screen
// reloads for the next draw.
class mainLogicATwo2 : public ChipBoardController {
  public:
    mainLogicATwo2(Runtime& runtime, AppContext& context);

    void start() override;
    void update(double dt) override;
    void applicationPause(bool paused) override;

    void wheelFix();
    raceMain& racemain() { return *racemain_; }

    static constexpr double kMaxTimer = 180;

  protected:
    void presentResult() override;
    void afterDrawReply(bool first) override;
    void ticketAccepted() override;

  private:
    Node& fillImage_;
    Node& horseScene_;
    Node& uiScene_;
    raceMain* racemain_ = nullptr;
};

}  // namespace dd
