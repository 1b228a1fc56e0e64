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
    std::string error;
    const auto started =
        printCommand.print(path, &error, [](const std::optional<std::string>& failure) {
            if (failure) Log::write(*failure);
        });
    if (!started) Log::write(error);
}

}  // namespace dd
