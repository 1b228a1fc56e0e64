#include "documents/TicketPrint.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/PrintCommand.h"
#include "platform/Runtime.h"

namespace dd {

void printTicketFile(PrintCommand& printCommand, const std::string& path, bool logFound) {
    Log::write(path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::write("file not found");
        return;
    }
    if (logFound) Log::write("file found");
    // A failure is the print command's to log and to report to the screens.
    printCommand.print(path, nullptr);
}

NextFramePrints::NextFramePrints(Runtime& runtime, PrintCommand& printCommand, bool logFound)
    : runtime_(runtime),
      printCommand_(printCommand),
      logFound_(logFound),
      poller_(runtime.addFramePoller([this] { startWaiting(); })) {}

NextFramePrints::~NextFramePrints() {
    runtime_.removeFramePoller(poller_);
    // Frame pollers run before a frame's screen change, so only a screen torn down outside
    // the frame loop (the program ending) can leave a print waiting; the print command may be
    // gone by then.
    for (const std::string& path : waiting_)
        Log::write("Not printed: the screen closed (" + path + ")");
}

void NextFramePrints::startWaiting() {
    // A print that ends at once reports through the print command, never back in here.
    for (const std::string& path : std::exchange(waiting_, {})) {
        printTicketFile(printCommand_, path, logFound_);
    }
}

}  // namespace dd
