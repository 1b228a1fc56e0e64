/*
 * Keeps two status labels current by working them out anew on each update. start() asks for the
 * printer's state once, then show() reads the print command, the opener and the clock offset. For
 * the printer line a document that could not be shown comes first, then a failed print, then the
 * printer's own state.
 */
#include "shell/GameStatusLines.h"

#include <algorithm>
#include <cmath>

#include "documents/FileOpener.h"
#include "platform/PrintCommand.h"
#include "platform/Screen.h"
#include "server/LoginState.h"

namespace dd {

// Starts from the opener's present failure count, so failures from before this screen are not
// reported on it.
GameStatusLines::GameStatusLines(Screen& screen, PrintCommand& printCommand,
                                 const FileOpener& opener, const AppState& state)
    : LiveObject("gameStatusLines"),
      printCommand_(printCommand),
      opener_(opener),
      state_(state),
      viewFailuresSeen_(opener.failures()),
      printerState_(screen.root().label("printerState")),
      clockWarning_(screen.root().label("clockWarning")) {
    clockWarning_.setShown(false);
}

void GameStatusLines::start() {
    printCommand_.checkPrinter();
    show();
}

void GameStatusLines::update(double) {
    show();
}

std::string GameStatusLines::printerText(const PrintCommand& printCommand) {
    if (!printCommand.lastFailure().empty()) {
        return "Not printed: " + printCommand.lastFailure() +
               ". Press Reprint to print the ticket again.";
    }
    return printerStateText(printCommand.state());
}

std::string GameStatusLines::clockText(const AppState& state) {
    // An offset not yet known counts as agreement, and exactly 30 s is still within the tolerance.
    if (!state.clockOffsetSeconds || std::abs(*state.clockOffsetSeconds) <= kClockTolerance) {
        return {};
    }
    // The sign is dropped: 31 s reads "1 min", -120 s reads "2 min".
    const long minutes = std::max(1L, std::lround(std::abs(*state.clockOffsetSeconds) / 60));
    return "Terminal clock is " + std::to_string(minutes) + " min off";
}

bool GameStatusLines::viewFailed() {
    if (opener_.failures() != viewFailuresSeen_) {
        viewFailuresSeen_ = opener_.failures();
        // Remembers the job count at the failure: if it was 4, the message goes once the count is
        // no longer 4.
        jobsAtViewFailure_ = printCommand_.jobsEnded();
        viewFailed_ = true;
    }
    // A document shown (or on its way) since, or a print since, is the newer news.
    if (opener_.lastFailure().empty() || printCommand_.jobsEnded() != jobsAtViewFailure_) {
        viewFailed_ = false;
    }
    return viewFailed_;
}

void GameStatusLines::show() {
    // Called once per pass because it updates what has been seen; text and look then agree on one
    // answer.
    const bool notShown = viewFailed();
    printerState_.setText(notShown ? opener_.lastFailure() : printerText(printCommand_));
    const PrinterState state = printCommand_.state();
    // Any printer state other than Ready gets the look "none".
    const std::string look = notShown                               ? "view-failed"
                             : !printCommand_.lastFailure().empty() ? "failed"
                             : state == PrinterState::Ready         ? "ready"
                                                                    : "none";
    // A new state restarts whatever plays it: set only on a change. A failure is drawn red.
    if (printerState_.state() != look) {
        printerState_.setState(look);
        printerState_.setColor(look == "failed" || look == "view-failed" ? "#e5484d" : "");
    }
    const std::string clock = clockText(state_);
    clockWarning_.setText(clock);
    clockWarning_.setShown(!clock.empty());
}

}  // namespace dd
