#pragma once

#include <chrono>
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

// What the print spooler is: the printer a job would go to, and how the last job went.
enum class PrinterState {
    Unknown,        // not asked yet
    Ready,          // the destination exists and takes jobs
    NoPrinter,      // no destination, a disabled one, or no spooler to ask
    LastJobFailed,  // the destination exists, but the last job did not reach it
};

struct PrintSetup {
    static constexpr const char* kDefaultCommand = "lp";
    static constexpr const char* kDefaultStatusCommand = "lpstat";
    static constexpr double kDefaultTimeoutSeconds = 20;

    std::string command = kDefaultCommand;
    // Empty: the spooler's default destination.
    std::string printer;
    std::string statusCommand = kDefaultStatusCommand;
    // Empty: the spooler the environment names (CUPS_SERVER) or the local one; else passed to
    // both programs as `-h SERVER`.
    std::string server;
    // A job (or a status check) still running after this long is ended and counted failed.
    double timeoutSeconds = kDefaultTimeoutSeconds;
};

// Sends a file to the system print spooler: runs `COMMAND [-h SERVER] [-d PRINTER] -- FILE`
// without a shell and tells the caller when that program has ended, with the spooler's own
// words when it failed (a failure is also logged as "Not printed: REASON (FILE)"). It also asks the
// spooler (`STATUS [-h SERVER] -d -p`) whether the destination is there: when checkPrinter() is
// called and after each job ends. It owns its process launcher, so the ends it collects are only
// ever its own. poll() runs on the UI thread once a frame (register it with
// Runtime::addFramePoller); the end callbacks run inside it. What a print means to the caller
// (renaming) is the caller's.
class PrintCommand {
  public:
    static constexpr const char* kDefaultCommand = PrintSetup::kDefaultCommand;

    // Empty error: the spooler took the job (the program exited with 0).
    using Ended = std::function<void(const std::optional<std::string>& error)>;

    explicit PrintCommand(PrintSetup setup);
    explicit PrintCommand(std::string command = kDefaultCommand, std::string printer = {});
    ~PrintCommand();
    // "print.command" (default "lp"), "print.printer" (default: the default destination),
    // "print.status" (default "lpstat"), "print.server" (default: as the environment says),
    // "print.timeout" (seconds, default 20).
    static std::unique_ptr<PrintCommand> fromSettings(const Settings& settings);

    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Starts the command and returns at once. When it cannot start, *error says why, the
    // failure counts as the last job's (and is logged), and onEnded is never called.
    std::optional<ProcessId> print(const std::filesystem::path& file, std::string* error,
                                   Ended onEnded = {});
    // Asks the spooler for the destination's state, unless a check is already under way.
    void checkPrinter();

    // Collects the ends seen since the last call and calls their callbacks; ends jobs that
    // overran the time-out.
    void poll();
    // Print jobs still running.
    std::size_t pending() const;
    // Print jobs or a status check still running.
    bool busy() const { return !jobs_.empty(); }

    PrinterState state() const;
    // Why the last job failed; empty once a job has gone through.
    const std::string& lastFailure() const { return lastFailure_; }
    // Jobs ended so far, gone through or failed (a command that did not start counts too).
    std::size_t jobsEnded() const { return jobsEnded_; }

    const std::string& command() const { return setup_.command; }
    const std::string& printer() const { return setup_.printer; }

  private:
    struct Job {
        Ended onEnded;  // empty for a status check
        std::filesystem::path file;
        bool statusCheck = false;
        std::chrono::steady_clock::time_point deadline;
        std::filesystem::path output;
    };

    std::optional<ProcessId> run(std::vector<std::string> argv, Job job, std::string* error);
    void ended(Job& job, const ProcessResult& result);
    void jobEnded(const std::filesystem::path& file, const std::optional<std::string>& failure);
    void read(const std::string& statusOutput);
    std::vector<std::string> programStart(const std::string& program) const;

    PrintSetup setup_;
    ProcessLauncher launcher_;
    // Where the programs' output is caught: a folder of this process's own.
    std::filesystem::path scratch_;
    std::size_t nextOutput_ = 0;
    std::map<ProcessId, Job> jobs_;
    PrinterState spooler_ = PrinterState::Unknown;
    std::string lastFailure_;
    std::size_t jobsEnded_ = 0;
};

// The words a retailer reads for a state.
std::string printerStateText(PrinterState state);

}  // namespace dd
