/*
 * Presents the Football Game's result as a kick together with a light running over the board's
 * cells. Draw end only switches the camera animation; a later draw reply aims the kick, starts it
 * and sets the light going. The light keeps its place in buttonGlownum and its step count in
 * timeCount, each step scheduling the next until endLight stops it and frees the screen.
 */
#include "chipboard/mainLogicATwo3.h"

#include <cstdlib>

#include "documents/infoAB.h"
#include "platform/Runtime.h"
#include "presentations/kickStart.h"
#include "shell/ScreenTable.h"

namespace dd {

mainLogicATwo3::mainLogicATwo3(Runtime& runtime, AppContext& context)
    : ChipBoardController(runtime, context, footballTable()), camAnim_(root().animator("camAnim")) {
    root().button("wheelFix", [this] { wheelFix(); });
    root().button("winCheck", [this] { winCheck(); });
    root().button("pointTransfer", [this] { pointTransfer(); });
    kickStart::Host host;
    host.resultNum = [this] { return resultNum; };
    host.camAnim = &camAnim_;
    host.glowResult = [this](int n) { board_.startBlink(static_cast<std::size_t>(n)); };
    host.resetScene = [this](int index) { this->runtime().openScreen(index); };
    auto kick = std::make_unique<kickStart>(*this, root().group("kickObj"), std::move(host),
                                            context.random);
    // Taken before ownership moves to the screen, since the unique_ptr is empty afterwards.
    kickstart_ = kick.get();
    addObject(std::move(kick));
    Node& ticketField = *require("abinfo").find("scanNum");
    ticketField.onChanged = [this, &ticketField] {
        // scanAuto: the field holds a ticket number at most, and a full one is looked up.
        if (ticketNumLength <= 0) return;
        ticketField.setCharLimit(ticketNumLength);
        if (static_cast<int>(ticketField.text().size()) == ticketNumLength) abinfo().scanfunc();
    };
}

void mainLogicATwo3::start() {
    camAnim_.setState("camAfter");
    ChipBoardController::start();
}

void mainLogicATwo3::update(double dt) {
    ChipBoardController::update(dt);
    if (!timeBool) return;
    // Both shortcut keys follow the showList button: when it is not usable, or 11 s or less
    // remain, they do nothing.
    const bool keysCount = timer > 11 && require("showList").usable();
    if (!keysCount) return;
    if (runtime().keyDownThisFrame(Key::of(KeyCode::F6))) showList();
    if (runtime().keyDownThisFrame(Key::of(KeyCode::F7))) board_.cancelBetOpti();
}

void mainLogicATwo3::presentResult() {
    camAnim_.setState("camAnim");
}

void mainLogicATwo3::afterDrawReply(bool first) {
    kickstart_->aimAt(resultNum);
    // The first reply after opening only aims the kick. Later ones start it if oneTime is set and
    // the clock is below 300; oneTime is cleared at the end so that the next reply does not start
    // it again.
    if (first || !oneTime || timer >= 300) return;
    kickstart_->kickMainFunc();
    // Drops a step still waiting from an earlier run, otherwise two chains would move the same
    // light.
    animation_.clear();
    animresult();
    board_.setMoveMade(false);
    oneTime = false;
}

void mainLogicATwo3::lightOn(int cell, bool on) {
    board_.showHighlight(static_cast<std::size_t>(cell), on);
}

void mainLogicATwo3::animresult() {
    ++timeCount;
    // The wrap comes first because cell 0 has no cell before it to switch off: the last cell is
    // darkened here, and the light goes on from 0.
    if (buttonGlownum > kLightCells - 1) {
        lightOn(kLightCells - 1, false);
        buttonGlownum = 0;
    }
    const auto next = [this] {
        runtime().delay(animation_, kStepSeconds, [this] { animresult(); });
    };
    // Moves the light by one: at 3, cell 2 goes dark and cell 3 lights up.
    if (buttonGlownum >= 1) lightOn(buttonGlownum - 1, false);
    lightOn(buttonGlownum, true);
    if (timeCount <= kWarmUpSteps) {
        ++buttonGlownum;
        return next();
    }
    // Checked only after the warm-up, against the cell just lit, so for result 4 the light stops
    // as it reaches cell 4 and no further step is scheduled.
    if (buttonGlownum == resultNum) return endLight(true);
    // A result that is no cell would keep the light running for ever: after one more round
    // it stops, and the kick still reloads the screen on time.
    if (timeCount > kWarmUpSteps + kLightCells) return endLight(false);
    ++buttonGlownum;
    next();
}

void mainLogicATwo3::endLight(bool onResult) {
    require("deleteticket").setUsable(false);
    // Clears the running light before the result is lit; the other way round, the result would be
    // darkened too.
    board_.hideHighlights();
    // When the run ended without reaching the result, resultNum may be no cell, so nothing is lit
    // or set blinking.
    if (onResult) {
        lightOn(resultNum, true);
        board_.startBlink(static_cast<std::size_t>(resultNum));
    }
    abinfo().results(splitArray, timetexts);
    disableGlowObj_.setShown(true);
    setTouchDisable(false);
    require("exit").setUsable(true);
    board_.cancelbetClear();
}

// Picks the light's step from the clock, first match winning: 297 restarts at step 17, and exactly
// 294 changes nothing.
void mainLogicATwo3::wheelFix() {
    if (timer > 298) return restartAnimationAt(10);
    if (timer > 296) return restartAnimationAt(17);
    if (timer > 295) return restartAnimationAt(25);
    if (timer > 294) return restartAnimationAt(29);
    if (timer == 294) return;
    // A stored minute of 4 lets this run at minute 10 but not at 9. Storing the new minute then
    // keeps it from repeating on the next call.
    if (std::abs(datevalue2.minute - localRoundCount) >= 6) {
        require("exit").setUsable(true);
        require("deleteticket").setUsable(false);
        setTouchDisable(false);
        localRoundCount = datevalue2.minute;
        abinfo().results(splitArray, timetexts);
    }
}

void mainLogicATwo3::pointTransfer() {
    runtime().openScreen(screens::kHockey);
}

}  // namespace dd
