#pragma once

#include "chipboard/ChipBoardController.h"
#include "platform/TaskScope.h"

namespace dd {

// Card-16: the shared chip-board design with its result shown on the board itself: 65 random
// highlights 0.1 s apart, then the winning card lit and blinking, then the win check, all
// without leaving the screen.
class mainLogicATwo : public ChipBoardController {
  public:
    mainLogicATwo(Runtime& runtime, AppContext& context);
    ~mainLogicATwo() override;

    void update(double dt) override;

    // One step of the result animation; it schedules the next itself.
    void animresult();
    void wheelFix();

    int randTwo = 0;
    static constexpr int kRandomSteps = 65;
    static constexpr double kStepSeconds = 0.1;

  protected:
    void presentResult() override;

  private:
    void restartAnimationAt(int step);
    TaskScope animation_;
};

}  // namespace dd
