#pragma once

#include <string>

#include "platform/LiveObject.h"

namespace dd {

class FileOpener;
class Node;
class PrintCommand;
class Screen;
struct AppState;

// Two lines every game screen shows: `printerState` — the printer's state ("Printer ready",
// "No printer", "Last print failed"), or after a print that failed "Not printed: " and the
// spooler's reason with a pointer to Reprint, or after a document asked for on this screen
// that no viewer showed the opener's reason, until the next print ends or the next document is
// shown — and `clockWarning`, shown while the device's clock is more than 30 s from the
// server's ("Terminal clock is N min off"). The printer is asked when the screen opens; the
// print command asks again after each job.
class GameStatusLines : public LiveObject {
  public:
    static constexpr double kClockTolerance = 30;

    GameStatusLines(Screen& screen, PrintCommand& printCommand, const FileOpener& opener,
                    const AppState& state);

    void start() override;
    void update(double dt) override;

    static std::string printerText(const PrintCommand& printCommand);
    // Empty while the clocks agree.
    static std::string clockText(const AppState& state);

  private:
    void show();
    // Whether the line tells of a document not shown rather than of the printer.
    bool viewFailed();

    PrintCommand& printCommand_;
    const FileOpener& opener_;
    const AppState& state_;
    // The opener's failures this screen has seen, and the print jobs ended when the last came.
    std::size_t viewFailuresSeen_;
    std::size_t jobsAtViewFailure_ = 0;
    bool viewFailed_ = false;
    Node& printerState_;
    Node& clockWarning_;
};

}  // namespace dd
