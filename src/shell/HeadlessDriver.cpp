/*
 * Drives a terminal from a text script, one command a line, and reports the first line that does
 * not pass. runHeadlessScript() starts the terminal and sets up a ScriptRunner, whose run() hands
 * the lines one by one to step(). A step acts on nodes, lets time pass or compares a node's
 * property, and gives 0 for passed, 1 for failed and 2 for not understood. Time moves through
 * frame(), which advances the shared clock and ticks the runtime.
 */
#include "shell/HeadlessDriver.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ClockFile.h"
#include "platform/Runtime.h"
#include "shell/CustomerDisplay.h"
#include "shell/Terminal.h"

namespace dd {
namespace {

// Takes leading spaces and one space after the word, and leaves the rest untouched: "name  Bob"
// gives "name" and leaves " Bob". Commands that take the remainder of the line as a value rely on
// this.
std::string nextWord(std::string_view& rest) {
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const auto end = rest.find(' ');
    std::string word(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return word;
}

// The whole text must be a number: "12" and "-3" are, "12a" and "" are not.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes one line for the node, indented two spaces a level, then its children in order. Most
// attributes appear only when set, but a toggle's value and a drop-down's index are written each
// time.
void dumpNode(const Node& node, int depth, std::ostream& out) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << nodeKindName(node.kind()) << ' '
        << (node.name().empty() ? "(root)" : node.name());
    if (!node.shown()) out << " hidden";
    if (!node.usable()) out << " unusable";
    if (!node.text().empty()) out << " text=\"" << node.text() << '"';
    if (node.kind() == NodeKind::Toggle) out << " on=" << (node.on() ? "true" : "false");
    if (node.kind() == NodeKind::Dropdown) out << " index=" << node.index();
    if (!node.picture().empty()) out << " picture=" << node.picture();
    if (!node.state().empty()) out << " state=" << node.state();
    out << '\n';
    for (const auto& child : node.children()) dumpNode(*child, depth + 1, out);
}

}  // namespace

void dumpTree(const Node& root, std::ostream& out) {
    dumpNode(root, 0, out);
}

void ScriptRunner::frame() {
    using Clock = std::chrono::steady_clock;
    double seconds = kFrameSeconds;
    if (simulatedTime_ && !runtime_.waitingOnOutside()) {
        // Kept current in simulated time too, so that the first paced frame measures from the
        // frame before it and not from the last paced one.
        lastFrame_ = Clock::now();
    } else {
        // Paced to the wall clock: the frame gets the real time it took. A simulated clock does
        // the same while a transfer or a print job is under way, so it never runs ahead of a
        // reply.
        std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
        const auto now = Clock::now();
        // Takes in the sleep and the work done since the last frame, so it is usually a little
        // more than kFrameSeconds.
        seconds = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
    }
    // The shared clock first, so that the frame reads the time it runs at.
    if (sharedClock_) {
        sharedClock_->advance(
            std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    }
    runtime_.tick(seconds);
}

// Lets outside work finish, announces the hold and blocks until a line or the end of input
// arrives. Without an input it goes straight on.
void ScriptRunner::hold(const std::string& name) {
    while (runtime_.waitingOnOutside() && !runtime_.quitRequested()) frame();
    // std::endl flushes, so whoever waits for this line sees it before the runner blocks on the
    // input.
    out_ << "held " << name << std::endl;
    if (in_) {
        std::string line;
        std::getline(*in_, line);
    }
    // The hold is no frame's time.
    lastFrame_ = std::chrono::steady_clock::now();
}

// Sends one key to the text input named by focus_ and gives 0 or 1 as step() does. The field is
// looked up anew for each key, since the screen may have changed since the focus was set.
int ScriptRunner::keyInFocus(Key key) {
    const Screen* screen = runtime_.currentScreen();
    const Node* field = screen ? screen->root().find(focus_) : nullptr;
    if (!field || field->kind() != NodeKind::TextInput || !field->visibleInTree()) {
        out_ << "cannot key into " << focus_ << ": no such text input shown\n";
        return 1;
    }
    // The core hears the key first, as the window's fields let it; the field then edits its
    // text, and the keys it has no use for (function keys, arrows) go nowhere.
    if (!runtime_.keyInField(key, focus_)) {
        std::string text = field->text();
        if (key.code == KeyCode::Letter) {
            // Keys edit at the end of the text: "ab" and the letter c give "abc", and Backspace
            // takes the last character off.
            runtime_.type(focus_, text + key.letter);
        } else if (key.code == KeyCode::Backspace && !text.empty()) {
            text.pop_back();
            runtime_.type(focus_, text);
        } else if (key.code == KeyCode::Enter) {
            runtime_.submit(focus_);
        }
    }
    // Runs a frame even for a key that changed nothing.
    frame();
    return 0;
}

// Measured on the runtime's clock in whole frames, so it may end slightly late; 0 seconds runs no
// frame.
void ScriptRunner::runFor(double seconds) {
    const double end = runtime_.timeSinceStart() + seconds;
    while (runtime_.timeSinceStart() < end && !runtime_.quitRequested()) frame();
}

// Carries out one script line. Blank lines and those starting with # pass without running a frame.
int ScriptRunner::step(const std::string& line) {
    std::string_view rest(line);
    const std::string command = nextWord(rest);
    if (command.empty() || command[0] == '#') return 0;

    // The action is an argument, so it has already happened when act() begins. What is left is to
    // report a refusal, or to run one frame so that the terminal can respond before the next line.
    const auto act = [&](bool done, const std::string& what) {
        if (!done) {
            out_ << "cannot " << command << ' ' << what
                 << ": no such node shown and usable on screen "
                 << (runtime_.currentScreen() ? runtime_.currentScreen()->name() : "(none)")
                 << '\n';
            return 1;
        }
        frame();
        return 0;
    };

    if (command == "type") {
        // Read in its own statement because the order in which call arguments are evaluated is not
        // fixed. What remains is typed as it stands, spaces included, and may be empty.
        const std::string node = nextWord(rest);
        return act(runtime_.type(node, std::string(rest)), node);
    }
    if (command == "click" || command == "press" || command == "release" || command == "submit") {
        const std::string node = nextWord(rest);
        if (command == "click") return act(runtime_.click(node), node);
        if (command == "press") return act(runtime_.pointerDown(node), node);
        if (command == "release") return act(runtime_.pointerUp(node), node);
        return act(runtime_.submit(node), node);
    }
    if (command == "choose") {
        const std::string node = nextWord(rest);
        const auto index = wholeNumber(nextWord(rest));
        if (!index) return 2;
        return act(runtime_.choose(node, *index), node);
    }
    if (command == "toggle") {
        const std::string node = nextWord(rest);
        const std::string value = nextWord(rest);
        if (value != "true" && value != "false") return 2;
        return act(runtime_.setToggle(node, value == "true"), node);
    }
    if (command == "focus") {
        // The node is not looked for until a key is sent. A bare "focus" clears the name, and
        // later keys go to the runtime as a whole and not to a field.
        focus_ = nextWord(rest);
        return 0;
    }
    if (command == "key") {
        Key key;
        if (!Key::parse(nextWord(rest), key)) return 2;
        if (!focus_.empty()) return keyInFocus(key);
        runtime_.keyDown(key);
        frame();
        return 0;
    }
    if (command == "wait") {
        const std::string text = nextWord(rest);
        double seconds = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (result.ec != std::errc() || seconds < 0) return 2;
        runFor(seconds);
        return 0;
    }
    if (command == "open") {
        const std::string target = nextWord(rest);
        // A target that reads as a whole number is an index, anything else a screen name.
        const auto index = wholeNumber(target);
        const bool known = index ? runtime_.openScreen(*index) : runtime_.openScreen(target);
        if (!known) {
            out_ << "cannot open " << target << ": no such screen\n";
            return 1;
        }
        frame();
        return 0;
    }
    if (command == "wait-until") {
        // wait-until NODE PROPERTY SECONDS VALUE: frames until the property reads VALUE.
        const std::string path = nextWord(rest);
        const std::string property = nextWord(rest);
        const std::string limitText = nextWord(rest);
        const std::string expected(rest);
        double limit = 0;
        const auto parsed =
            std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
        if (parsed.ec != std::errc() || limit < 0) return 2;
        const double end = runtime_.timeSinceStart() + limit;
        // Stands in the message if the node did not turn up in time; once it has been found, the
        // last value read takes its place.
        std::string actual = "(no such node)";
        // The value is compared before the time limit, so a limit of 0 still checks once. A node
        // that is not there yet is waited for, while an unknown property ends the wait at once as
        // not understood.
        while (true) {
            const Screen* screen = runtime_.currentScreen();
            const Node* node = screen ? screen->root().find(path) : nullptr;
            if (node) {
                const auto value = node->property(property);
                if (!value) return 2;
                actual = *value;
                if (actual == expected) return 0;
            }
            if (runtime_.timeSinceStart() >= end || runtime_.quitRequested()) break;
            // One frame at a time, so the value is looked at again after each.
            runFor(kFrameSeconds);
        }
        out_ << "waited " << limitText << " s for " << path << ' ' << property << " to be \""
             << expected << "\", it is \"" << actual << "\"\n";
        return 1;
    }
    if (command == "expect-screen") {
        const std::string target = nextWord(rest);
        const Screen* screen = runtime_.currentScreen();
        const auto index = wholeNumber(target);
        // Without an open screen nothing matches, whatever the target.
        const bool matches =
            screen && (index ? screen->buildIndex() == *index : screen->name() == target);
        if (matches) return 0;
        out_ << "expected screen " << target << ", the open screen is "
             << (screen ? screen->name() + " (" + std::to_string(screen->buildIndex()) + ")"
                        : std::string("(none)"))
             << '\n';
        return 1;
    }
    if (command == "expect") {
        const std::string path = nextWord(rest);
        const std::string property = nextWord(rest);
        // The rest of the line, so the value may contain spaces; left empty, it expects an empty
        // property. No frame runs here: the comparison is with the state the last command left.
        const std::string expected(rest);
        Screen* screen = runtime_.currentScreen();
        const Node* node = screen ? screen->root().find(path) : nullptr;
        if (!node) {
            out_ << "expected " << path << ' ' << property << ' ' << expected
                 << ": no such node on screen " << (screen ? screen->name() : "(none)") << '\n';
            return 1;
        }
        const auto actual = node->property(property);
        if (!actual) {
            out_ << "unknown property " << property << '\n';
            return 2;
        }
        if (*actual == expected) return 0;
        out_ << "expected " << path << ' ' << property << " to be \"" << expected << "\", it is \""
             << *actual << "\"\n";
        return 1;
    }
    if (command == "expect-quit") {
        // Reached only while the terminal still runs: a quit ends the script before this line.
        out_ << "expected the terminal to quit, it is running screen "
             << (runtime_.currentScreen() ? runtime_.currentScreen()->name() : "(none)") << '\n';
        return 1;
    }
    if (command == "hold") {
        const std::string name = nextWord(rest);
        // A hold needs a name, which is what tells one pause from another in the output.
        if (name.empty()) return 2;
        hold(name);
        return 0;
    }
    if (command == "dump-customer") {
        if (!customer_) {
            out_ << "no customer display: start with --customer-display N\n";
            return 1;
        }
        out_ << "customer display\n";
        dumpTree(customer_->root(), out_);
        return 0;
    }
    if (command == "dump") {
        // Without an open screen this prints nothing and still passes.
        if (const Screen* screen = runtime_.currentScreen()) {
            out_ << "screen " << screen->name() << " (" << screen->buildIndex() << ")\n";
            dumpTree(screen->root(), out_);
        }
        return 0;
    }
    return 2;
}

int ScriptRunner::run(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream text(script);
    for (std::string line; std::getline(text, line);) {
        // Scripts with Windows line ends work too; a carriage return left on would become part of
        // the last word or expected value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    // Goes one round past the last line, so that a quit caused by that line is still noticed. Of a
    // three-line script, round 3 tests for the quit and then leaves the loop.
    for (std::size_t done = 0; done <= lines.size(); ++done) {
        // Tested before each line, so once the terminal has quit no further line is carried out.
        if (runtime_.quitRequested()) return quitAfter(lines, done);
        if (done == lines.size()) break;
        const int outcome = step(lines[done]);
        if (outcome == 2) {
            out_ << "line " << done + 1 << " not understood: " << lines[done] << '\n';
            return 2;
        }
        if (outcome == 1) {
            out_ << "failed at line " << done + 1 << ": " << lines[done] << '\n';
            return 1;
        }
    }
    out_ << "script passed (" << lines.size() << " lines)\n";
    return 0;
}

// Decides whether a quit was a proper end. Blank lines and comments do not count as left over; the
// script passes if nothing else remains, or a single expect-quit. With "click" and "expect-quit"
// remaining it fails and reports 2 lines not run.
int ScriptRunner::quitAfter(const std::vector<std::string>& lines, std::size_t done) {
    std::vector<std::string> notRun;
    for (std::size_t i = done; i < lines.size(); ++i) {
        std::string_view rest(lines[i]);
        const std::string command = nextWord(rest);
        if (!command.empty() && command[0] != '#') notRun.push_back(command);
    }
    const std::string when = done == 0 ? "before line 1" : "at line " + std::to_string(done);
    if (notRun.empty() || (notRun.size() == 1 && notRun[0] == "expect-quit")) {
        out_ << "the terminal quit " << when << '\n';
        return 0;
    }
    out_ << "the terminal quit " << when << "; " << notRun.size()
         << (notRun.size() == 1 ? " line did" : " lines did") << " not run\n";
    return 1;
}

// Gives the runner's outcome, or 2 for a script that cannot be read, in which case the terminal is
// not started.
int runHeadlessScript(Terminal& terminal, const std::string& scriptPath, bool simulatedTime,
                      std::ostream& out, ClockFile* sharedClock) {
    std::ifstream file(scriptPath);
    if (!file) {
        out << "cannot read script " << scriptPath << '\n';
        return 2;
    }
    std::stringstream script;
    script << file.rdbuf();
    terminal.start();
    ScriptRunner runner(terminal.runtime(), simulatedTime, out);
    runner.setSharedClock(sharedClock);
    runner.setInput(&std::cin);
    std::unique_ptr<CustomerDisplay> customer;
    // Here the setting only decides whether a display exists, for dump-customer to print; the
    // screen number itself is not used.
    if (CustomerDisplay::screenNumber(terminal.context().settings)) {
        customer = std::make_unique<CustomerDisplay>(terminal.runtime(), terminal.context().state);
        // The runner gets a plain pointer; the display stays owned here until run() has returned.
        runner.setCustomerDisplay(customer.get());
    }
    return runner.run(script.str());
}

}  // namespace dd
