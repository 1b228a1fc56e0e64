#pragma once

#include "chipboard/ChipBoardController.h"

namespace dd {

// Card-16: the shared chip-board design with its result shown on the board itself: 65 random
// highlights 0.1 s apart, then the winning card lit and blinking, then the win check, all
// without leaving the screen.
class mainLogicATwo : public ChipBoardController {
  public:
    mainLogicATwo(Runtime& runtime, AppContext& context);

    void wheelFix();

  protected:
    void presentResult() override;
};

}  // namespace dd
