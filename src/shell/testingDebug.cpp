/*
 * Mirrors log messages to an on-screen pane and a text file. start subscribes Log to the stream,
 * Log feeds both outputs, and update lets the space key toggle the pane; hiding it does not stop
 * the recording.
 */
#include "shell/testingDebug.h"

#include <filesystem>
#include <fstream>

#include "platform/Screen.h"
#include "shell/AppContext.h"

namespace dd {
namespace {

// Cuts to the last `limit` bytes without splitting a UTF-8 character.
void keepTail(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    // With 703 bytes and a limit of 700 the cut is at 3; if bytes 3 and 4 continue a character, it
    // moves to 5 and 698 bytes remain.
    std::size_t cut = text.size() - limit;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    text.erase(0, cut);
}

}  // namespace

testingDebug::testingDebug(Screen& screen, AppContext& context)
    : LiveObject("testingDebug"), context_(context), pane_(screen.root().label("myLog")) {
    pane_.setText(myLog_);
    pane_.setShown(doShow_);
}

testingDebug::~testingDebug() {
    // The handler holds this object's address, so it must be gone before the object is.
    if (subscription_) dd::Log::unsubscribe(*subscription_);
}

void testingDebug::start() {
    subscription_ = dd::Log::subscribe(
        [this](std::string_view message, LogType type) { Log(message, {}, type); });
}

void testingDebug::Log(std::string_view logString, std::string_view /*stackTrace*/,
                       LogType /*type*/) {
    myLog_ += '\n';
    myLog_ += logString;
    keepTail(myLog_, kChars);
    pane_.setText(myLog_);

    namespace fs = std::filesystem;
    try {
        // The name is picked at the first message and kept, so later ones append to the same file.
        if (filename_.empty()) {
            const fs::path folder = context_.folders.desktop.string() + "/YOUR_LOGS";
            fs::create_directories(folder);
            filename_ = folder.string() + "/log-" +
                        std::to_string(context_.random.range(1000, 9999)) + ".txt";
        }
        std::ofstream file(filename_, std::ios::app | std::ios::binary);
        file << logString << '\n';
    } catch (const std::exception&) {
        // A log file that cannot be written loses the message; the pane still has it.
    }
}

void testingDebug::update(double /*dt*/) {
    if (!context_.runtime.keyDownThisFrame(Key::of(KeyCode::Space))) return;
    doShow_ = !doShow_;
    pane_.setShown(doShow_);
}

}  // namespace dd
