#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Key.h"

namespace dd {

class ClockFile;
class CustomerDisplay;
class Node;
class Runtime;
class Terminal;

// Runs the terminal with no display from a script of lines: type NODE TEXT, click NODE,
// press NODE, release NODE, submit NODE, choose NODE INDEX, toggle NODE true|false, key KEY,
// focus [NODE], wait SECONDS, wait-until NODE PROPERTY SECONDS VALUE, open NAME-OR-INDEX,
// expect NODE PROPERTY VALUE, expect-screen NAME-OR-INDEX, expect-quit, hold NAME, dump. Blank
// lines and lines starting with '#' are skipped. Every action is followed by one frame. Returns 0
// when the script ran through, 1 at the first failed step (said on `out`) and when the terminal
// quit with lines left to run (other than a last `expect-quit`), 2 when the script cannot be read
// or has a line it does not understand.
//
// With a simulated clock a frame takes no wall time and advances the clock by 1/60 s, except
// while the terminal waits on the outside world (Runtime::waitingOnOutside: an HTTP transfer or
// a print job): such frames are paced to the wall clock and advance it by the wall time they
// took, so a reply always arrives at the simulated time it would have at the real one. Every
// transfer ends by its own time-out at the latest. A shared clock, when given, is moved on with
// every frame by the time the frame adds (the terminal's clock and a back office's read it).
// `hold NAME` waits for a line on standard input (see ScriptRunner::setInput).
int runHeadlessScript(Terminal& terminal, const std::string& scriptPath, bool simulatedTime,
                      std::ostream& out, ClockFile* sharedClock = nullptr);

// The node tree of the open screen, one node a line, for `dump` and for failure reports.
void dumpTree(const Node& root, std::ostream& out);

// Runs a script held in memory against any runtime (the terminal's, or a test's with fakes).
class ScriptRunner {
  public:
    ScriptRunner(Runtime& runtime, bool simulatedTime, std::ostream& out)
        : runtime_(runtime), simulatedTime_(simulatedTime), out_(out) {}

    int run(const std::string& script);
    // One line; 0 ok, 1 failed, 2 not understood.
    int step(const std::string& line);
    void frame();
    void runFor(double seconds);
    // What `dump-customer` prints; without one it fails.
    void setCustomerDisplay(const CustomerDisplay* display) { customer_ = display; }
    // The clock file both programs read: every frame moves it on by the time the frame adds.
    void setSharedClock(ClockFile* clock) { sharedClock_ = clock; }
    // What `hold NAME` reads: once the calls in flight have ended it says "held NAME" and runs
    // no frame (the clock stands still) until a line arrives here or it ends, so that a test
    // can act on the outside world at a known moment. Without one, a hold only says so.
    void setInput(std::istream* in) { in_ = in; }

    static constexpr double kFrameSeconds = 1.0 / 60.0;

  private:
    int quitAfter(const std::vector<std::string>& lines, std::size_t done);
    void hold(const std::string& name);
    // A `key` line while a text input has the keyboard: typed into it as a field types.
    int keyInFocus(Key key);

    Runtime& runtime_;
    bool simulatedTime_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
    const CustomerDisplay* customer_ = nullptr;
    ClockFile* sharedClock_ = nullptr;
    std::istream* in_ = nullptr;
    // The text input that `focus` gave the keyboard to; empty: the keys go to the screen.
    std::string focus_;
};

}  // namespace dd
