#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ProcessLauncher.h"

namespace dd {

class Settings;

// Sends a file to the system print spooler: runs `COMMAND [-d PRINTER] -- FILE` without a
// shell and tells the caller when that program has ended. It owns its process launcher, so the
// ends it collects are only ever its own. poll() runs on the UI thread once a frame (register
// it with Runtime::addFramePoller); the end callbacks run inside it. What a print means to the
// caller (renaming, logging) is the caller's.
class PrintCommand {
  public:
    static constexpr const char* kDefaultCommand = "lp";

    // Empty error: the spooler took the job (the program exited with 0).
    using Ended = std::function<void(const std::optional<std::string>& error)>;

    // An empty printer means the spooler's default destination.
    explicit PrintCommand(std::string command = kDefaultCommand, std::string printer = {});
    // "print.command" (default "lp") and "print.printer" (default: the default printer).
    static std::unique_ptr<PrintCommand> fromSettings(const Settings& settings);

    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Starts the command and returns at once. When it cannot start, *error says why and
    // onEnded is never called.
    std::optional<ProcessId> print(const std::filesystem::path& file, std::string* error,
                                   Ended onEnded = {});

    // Collects the ends seen since the last call and calls their callbacks.
    void poll();
    std::size_t pending() const { return waiting_.size(); }

    const std::string& command() const { return command_; }
    const std::string& printer() const { return printer_; }

  private:
    std::string command_;
    std::string printer_;
    ProcessLauncher launcher_;
    std::map<ProcessId, Ended> waiting_;
};

}  // namespace dd
