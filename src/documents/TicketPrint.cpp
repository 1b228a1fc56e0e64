#include "documents/TicketPrint.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/Log.h"
#include "platform/PrintCommand.h"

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

}  // namespace dd
