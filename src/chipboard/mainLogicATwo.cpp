#include "chipboard/mainLogicATwo.h"

#include "chipboard/ChipGameTable.h"
#include "documents/infoAB.h"
#include "platform/Runtime.h"

namespace dd {

mainLogicATwo::mainLogicATwo(Runtime& runtime, AppContext& context)
    : ChipBoardController(runtime, context, card16Table()) {
    root().button("wheelFix", [this] { wheelFix(); });
}

mainLogicATwo::~mainLogicATwo() {
    animation_.clear();
}

void mainLogicATwo::update(double dt) {
    ChipBoardController::update(dt);
    animation_.sweep();
}

void mainLogicATwo::presentResult() {
    animresult();
}

void mainLogicATwo::animresult() {
    ++timeCount;
    if (timeCount <= kRandomSteps) {
        board_.showHighlight(static_cast<std::size_t>(randTwo), false);
        // The last card is never lit by the random steps, only as a result.
        randTwo = context_.random.range(0, 15);
        board_.showHighlight(static_cast<std::size_t>(randTwo), true);
        runtime().delay(animation_, kStepSeconds, [this] { animresult(); });
        return;
    }
    board_.showHighlight(static_cast<std::size_t>(resultNum), true);
    board_.startBlink(static_cast<std::size_t>(resultNum));
    abinfo().results(splitArray, timetexts);
    resultImage_.setPicture(resultPicture(resultNum));
    disableGlowObj_.setShown(true);
    setTouchDisable(false);
    require("exit").setUsable(true);
    winCheck();
}

void mainLogicATwo::restartAnimationAt(int step) {
    // One chain of steps at a time: a restart replaces the running one.
    animation_.clear();
    timeCount = step;
    animresult();
}

void mainLogicATwo::wheelFix() {
    if (timer > 58) return restartAnimationAt(10);
    if (timer > 56) return restartAnimationAt(30);
    if (timer > 55) return restartAnimationAt(50);
    if (timer > 54) return restartAnimationAt(57);
    if (timer == 54) return;
    if (datevalue2.minute != localRoundCount) {
        setTouchDisable(false);
        require("exit").setUsable(true);
        localRoundCount = datevalue2.minute;
    }
}

}  // namespace dd
