/*
 * Shows the Horse Game's result as a race on top of the shared controller. The constructor builds
 * the race and gives it callbacks into this screen; each draw reply then passes it the winner, and
 * draw end swaps the betting scene for the race. The race's reload callback opens this same screen
 * again. The last ticket number survives that through the "allVal" object, written when a ticket
 * is accepted and read back at start.
 */
#include "chipboard/mainLogicATwo2.h"

#include <algorithm>

#include "documents/infoAB.h"
#include "presentations/raceMain.h"
#include "shell/allval.h"

namespace dd {
namespace {

// A restored ticket number shorter than this is no ticket of ours.
constexpr std::size_t kShortestTicketNumber = 5;

}  // namespace

mainLogicATwo2::mainLogicATwo2(Runtime& runtime, AppContext& context)
    : ChipBoardController(runtime, context, horseTable()),
      fillImage_(root().image("fillImage")),
      horseScene_(root().group("horseScene")),
      uiScene_(root().group("UiScene")) {
    root().button("wheelFix", [this] { wheelFix(); });
    root().button("winCheck", [this] { winCheck(); });
    root().button("animresult", [this] { restartAnimationAt(0); });
    horseScene_.setShown(false);
    fillImage_.setFill(1);
    raceMain::Host host;
    // Read through a callback, so the race gets the result current at the time it asks.
    host.resultNum = [this] { return resultNum; };
    host.picture = [this](int n) {
        // With ten cells, 0 to 9 have a picture; 10 or -1 gives an empty string instead of
        // reaching past the table.
        return n >= 0 && n < static_cast<int>(table_.cells.size()) ? resultPicture(n)
                                                                   : std::string();
    };
    // The constructor's parameter hides the runtime() method, hence the explicit this.
    host.reload = [this] { this->runtime().openScreen(buildIndex()); };
    auto race = std::make_unique<raceMain>(*this, horseScene_.group("racemain"), std::move(host),
                                           context.random);
    // The plain pointer must be taken before the move below empties the unique_ptr.
    racemain_ = race.get();
    addObject(std::move(race));
    Node& ticketField = *require("abinfo").find("scanNum");
    ticketField.onChanged = [this, &ticketField] {
        // scanAuto: a full ticket number is looked up at once.
        if (ticketNumLength > 0 && static_cast<int>(ticketField.text().size()) == ticketNumLength) {
            abinfo().scanfunc();
        }
    };
}

void mainLogicATwo2::start() {
    // A held number of five characters or more is restored before the shared start runs; a shorter
    // one leaves the ticket fields as they are.
    if (auto* holder = dynamic_cast<allval*>(runtime().findObject("allVal"))) {
        if (holder->laastHorse.size() >= kShortestTicketNumber) {
            ticketNumprint = holder->laastHorse;
            ticketNumLength = static_cast<int>(ticketNumprint.size());
            lastTransaction_.setText(ticketNumprint);
        }
    }
    ChipBoardController::start();
}

void mainLogicATwo2::update(double dt) {
    ChipBoardController::update(dt);
    if (!timeBool) return;
    // Full down to 180 s, then shrinking in proportion: 90 s left gives 0.5.
    fillImage_.setFill(static_cast<float>(std::clamp(timer / kMaxTimer, 0.0, 1.0)));
}

void mainLogicATwo2::presentResult() {
    horseScene_.setShown(true);
    uiScene_.setShown(false);
    racemain_->begin();
}

void mainLogicATwo2::afterDrawReply(bool) {
    racemain_->setWinner(resultNum);
}

void mainLogicATwo2::ticketAccepted() {
    lastTransaction_.setText(ticketNumprint);
    if (auto* holder = dynamic_cast<allval*>(runtime().findObject("allVal"))) {
        holder->laastHorse = ticketNumprint;
    }
}

void mainLogicATwo2::applicationPause(bool paused) {
    ChipBoardController::applicationPause(paused);
    // Coming back to a race with under 30 s on the clock leaves for screen 1, the table's exit
    // screen.
    if (!paused && horseScene_.shown() && timer < 30) runtime().openScreen(1);
}

void mainLogicATwo2::wheelFix() {
    if (timer > 294) {
        setTouchDisable(true);
        oneTime = true;
        return;
    }
    if (timer == 294) return;
    if (std::abs(dateValue5.minute - localRoundCount) >= 6) {
        abinfo().results(splitArray, timetexts);
        localRoundCount = datevalue2.minute;
    }
}

}  // namespace dd
