#pragma once

#include <string>

#include "platform/LiveObject.h"

namespace dd {

class Node;
class PrintCommand;
class Screen;
struct AppState;

// Two lines every game screen shows: `printerState` — the printer's state ("Printer ready",
// "No printer", "Last print failed"), or after a print that failed "Not printed: " and the
// spooler's reason with a pointer to Reprint — and `clockWarning`, shown while the device's
// clock is more than 30 s from the server's ("Terminal clock is N min off"). The printer is
// asked when the screen opens; the print command asks again after each job.
class GameStatusLines : public LiveObject {
  public:
    static constexpr double kClockTolerance = 30;

    GameStatusLines(Screen& screen, PrintCommand& printCommand, const AppState& state);

    void start() override;
    void update(double dt) override;

    static std::string printerText(const PrintCommand& printCommand);
    // Empty while the clocks agree.
    static std::string clockText(const AppState& state);

  private:
    void show();

    PrintCommand& printCommand_;
    const AppState& state_;
    Node& printerState_;
    Node& clockWarning_;
};

}  // namespace dd
