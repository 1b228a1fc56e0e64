/*
 * Plugs Card-16's table into the shared controller and plays the result as the controller's own
 * run of highlights.
 */
#include "chipboard/mainLogicATwo.h"

#include "chipboard/ChipGameTable.h"

namespace dd {

mainLogicATwo::mainLogicATwo(Runtime& runtime, AppContext& context)
    : ChipBoardController(runtime, context, card16Table()) {
    root().button("wheelFix", [this] { wheelFix(); });
}

void mainLogicATwo::presentResult() {
    animresult();
}

// The first match wins: at 57 the run restarts at step 30. Below 54, the stored minute lets the
// board be freed once per new minute.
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
