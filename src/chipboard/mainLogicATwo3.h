#pragma once

#include "chipboard/ChipBoardController.h"

namespace dd {

class kickStart;

// The Football Game: the shared chip-board design with whole-number amounts, a server that
// names the open draw through the last one, group and colour-group buttons, F6 to send and F7
// to cancel, a refund of the unsent bet at bet close, and the result shown as a penalty kick to
// the drawn number with a running light on the board; the screen reloads after every kick.
class mainLogicATwo3 : public ChipBoardController {
  public:
    mainLogicATwo3(Runtime& runtime, AppContext& context);

    void start() override;
    void update(double dt) override;

    // One step of the running light; it schedules the next itself.
    void animresult() override;
    void wheelFix();
    void pointTransfer();
    kickStart& kickstart() { return *kickstart_; }

    int buttonGlownum = 0;
    static constexpr int kLightCells = 12;
    static constexpr int kWarmUpSteps = 30;

  protected:
    void presentResult() override;
    void afterDrawReply(bool first) override;

  private:
    void lightOn(int cell, bool on);
    void endLight(bool onResult);

    Node& camAnim_;
    kickStart* kickstart_ = nullptr;
};

}  // namespace dd
