#include "platform/PrintCommand.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/Settings.h"

namespace dd {

PrintCommand::PrintCommand(std::string command, std::string printer)
    : command_(std::move(command)), printer_(std::move(printer)) {}

std::unique_ptr<PrintCommand> PrintCommand::fromSettings(const Settings& settings) {
    return std::make_unique<PrintCommand>(settings.get("print.command", kDefaultCommand),
                                          settings.get("print.printer"));
}

std::optional<ProcessId> PrintCommand::print(const std::filesystem::path& file, std::string* error,
                                             Ended onEnded) {
    std::vector<std::string> argv{command_};
    if (!printer_.empty()) {
        argv.emplace_back("-d");
        argv.push_back(printer_);
    }
    // A file name is never read as an option, whatever it starts with.
    argv.emplace_back("--");
    argv.push_back(file.string());
    const auto id = launcher_.start(std::move(argv), error);
    if (id) waiting_.emplace(*id, std::move(onEnded));
    return id;
}

void PrintCommand::poll() {
    for (auto& [id, result] : launcher_.pollFinished()) {
        const auto found = waiting_.find(id);
        if (found == waiting_.end()) continue;
        Ended onEnded = std::move(found->second);
        waiting_.erase(found);
        if (!onEnded) continue;
        if (!result.error.empty()) {
            onEnded(command_ + ": " + result.error);
        } else if (result.exitCode != 0) {
            onEnded(command_ + " exited with status " + std::to_string(result.exitCode));
        } else {
            onEnded(std::nullopt);
        }
    }
}

}  // namespace dd
