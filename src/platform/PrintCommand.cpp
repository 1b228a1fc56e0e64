/*
 * Runs one external program per print and another to ask for the destination, and folds both
 * answers into one printer state. Both kinds go through run(), which sets an output file and a
 * deadline and files the job under the launcher's id. poll() later takes out ended and overdue
 * jobs, and ended() either parses the status text or reports the print. The end of a print asks
 * for a new status check, so state() can weigh the spooler's answer against the last failure.
 * jobs_ has no lock: use one thread, and call poll() regularly, since nothing completes without
 * it.
 */
#include "platform/PrintCommand.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// An empty path means that no folder could be made; run() then starts programs without catching
// their output. mkdtemp writes the final name over the X's, so it needs a string it can change.
fs::path makeScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "drawdesk-print-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string trimmedLine(std::string text) {
    // isspace is undefined for negative values, which a plain char can hold; hence the cast.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) ++start;
    return text.substr(start);
}

// An empty path or a file that cannot be opened reads as empty text.
std::string readAll(const fs::path& file) {
    if (file.empty()) return {};
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The spooler's own words for a failed job: the last line the program said, without its
// "lp: " and "Error - " lead-ins ("lp: Error - no default destination available." reads
// "No default destination available").
std::string spoolerWords(const std::string& program, const std::string& output) {
    std::string last;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are passed over, so an empty line at the end does not wipe out the message
        // before it.
        if (!trimmedLine(line).empty()) last = trimmedLine(line);
    }
    // A wrapper script passes on lp's own words.
    for (const std::string& name : {fs::path(program).filename().string(), std::string("lp")}) {
        // The program's own name is tried first, then lp: with a wrapper called "myprint",
        // "myprint: lp: Error - X." becomes "Error - X.".
        if (last.starts_with(name + ": ")) last.erase(0, name.size() + 2);
    }
    // Comes after the names, because this lead-in stands at the front only once they are gone; 8
    // is its length.
    if (last.starts_with("Error - ")) last.erase(0, 8);
    while (!last.empty() && last.back() == '.') last.pop_back();
    if (!last.empty())
        last[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(last[0])));
    // May be empty, when nothing but blanks or dots was said; ended() then falls back to the exit
    // status.
    return last;
}

// Stream formatting drops needless zeros: 20.0 gives "20 s" and 2.5 gives "2.5 s".
std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

}  // namespace

PrintCommand::PrintCommand(PrintSetup setup)
    : setup_(std::move(setup)), scratch_(makeScratchFolder()) {}

// Sets only the command and the printer; the status command, server and time-out keep the defaults
// of PrintSetup.
PrintCommand::PrintCommand(std::string command, std::string printer)
    : PrintCommand([&] {
          PrintSetup setup;
          setup.command = std::move(command);
          setup.printer = std::move(printer);
          return setup;
      }()) {}

PrintCommand::~PrintCommand() {
    // Programs still running are left to run; what they say now goes nowhere.
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
}

std::unique_ptr<PrintCommand> PrintCommand::fromSettings(const Settings& settings) {
    PrintSetup setup;
    setup.command = settings.get("print.command", PrintSetup::kDefaultCommand);
    setup.printer = settings.get("print.printer");
    setup.statusCommand = settings.get("print.status", PrintSetup::kDefaultStatusCommand);
    setup.server = settings.get("print.server");
    const std::string timeout = settings.get("print.timeout");
    try {
        // stod reads a leading number, so "30s" counts as 30, and it throws when there is none.
        // Zero and negative values leave the default in place.
        if (!timeout.empty() && std::stod(timeout) > 0) setup.timeoutSeconds = std::stod(timeout);
    } catch (const std::exception&) {
        // An unreadable time-out keeps the default.
    }
    return std::make_unique<PrintCommand>(std::move(setup));
}

// The print and status programs share this start, so both talk to the same server. With server
// "front" it gives the program, "-h", "front"; the callers append their own options.
std::vector<std::string> PrintCommand::programStart(const std::string& program) const {
    std::vector<std::string> argv{program};
    if (!setup_.server.empty()) {
        argv.emplace_back("-h");
        argv.push_back(setup_.server);
    }
    return argv;
}

std::optional<ProcessId> PrintCommand::run(std::vector<std::string> argv, Job job,
                                           std::string* error) {
    // The counter goes up with each start, so a program that is slow to die never shares its file
    // with a later job.
    if (!scratch_.empty()) job.output = scratch_ / (std::to_string(nextOutput_++) + ".out");
    // The steady clock keeps the deadline right when the system time is changed. The cast turns
    // fractional seconds into clock ticks.
    job.deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(setup_.timeoutSeconds));
    const auto id = launcher_.start(std::move(argv), error, job.output);
    // A job that did not start is not filed, so poll() never sees it and its callback is dropped
    // with it.
    if (id) jobs_.emplace(*id, std::move(job));
    return id;
}

std::optional<ProcessId> PrintCommand::print(const fs::path& file, std::string* error,
                                             Ended onEnded) {
    std::vector<std::string> argv = programStart(setup_.command);
    if (!setup_.printer.empty()) {
        argv.emplace_back("-d");
        argv.push_back(setup_.printer);
    }
    // A file name is never read as an option, whatever it starts with.
    argv.emplace_back("--");
    argv.push_back(file.string());
    std::string why;
    Job job;
    job.onEnded = std::move(onEnded);
    job.file = file;
    const auto id = run(std::move(argv), std::move(job), &why);
    // A failed start is counted here at once, since no end will be reported for it.
    if (!id) jobEnded(file, why);
    // why is still empty after a good start, so an old message in *error is cleared.
    if (error) *error = why;
    return id;
}

void PrintCommand::checkPrinter() {
    for (const auto& [id, job] : jobs_) {
        // One check answers for several jobs: three prints ending in one poll() start a single
        // status program.
        if (job.statusCheck) return;
    }
    std::vector<std::string> argv = programStart(setup_.statusCommand);
    argv.emplace_back("-d");
    argv.emplace_back("-p");
    Job check;
    check.statusCheck = true;
    std::string ignored;
    // No program to ask is no spooler to print on.
    if (!run(std::move(argv), std::move(check), &ignored)) spooler_ = PrinterState::NoPrinter;
}

void PrintCommand::poll() {
    std::vector<std::pair<Job, ProcessResult>> done;
    for (auto& [id, result] : launcher_.pollFinished()) {
        const auto found = jobs_.find(id);
        if (found == jobs_.end()) continue;
        done.emplace_back(std::move(found->second), std::move(result));
        jobs_.erase(found);
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        // Programs reported as ended were taken out above, so one that finished before this poll()
        // counts by its result even if its deadline has passed.
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        // A hung program is ended; its end, when the launcher reports it, finds no job here.
        launcher_.stop(it->first);
        ProcessResult overran{-1, "did not answer within " + secondsText(setup_.timeoutSeconds)};
        done.emplace_back(std::move(it->second), std::move(overran));
        it = jobs_.erase(it);
    }
    // Callbacks last: they may start new jobs.
    for (auto& [job, result] : done) ended(job, result);
}

void PrintCommand::ended(Job& job, const ProcessResult& result) {
    const std::string output = readAll(job.output);
    std::error_code ignored;
    if (!job.output.empty()) fs::remove(job.output, ignored);
    // Only the text of a status check counts, not its exit code or error; empty text ends as
    // NoPrinter in read().
    if (job.statusCheck) {
        read(output);
        return;
    }
    std::optional<std::string> failure;
    // The launcher's error goes first: the program was killed, lost or overran, so its output does
    // not explain the end.
    if (!result.error.empty()) {
        failure = setup_.command + ": " + result.error;
    } else if (result.exitCode != 0) {
        failure = spoolerWords(setup_.command, output);
        // A silent failure still needs a reason: lp ending with 1 and no output gives "lp exited
        // with status 1".
        if (failure->empty()) {
            failure = setup_.command + " exited with status " + std::to_string(result.exitCode);
        }
    }
    // The callback runs before the bookkeeping, so inside it lastFailure() and jobsEnded() do not
    // yet include this job.
    if (job.onEnded) job.onEnded(failure);
    jobEnded(job.file, failure);
}

void PrintCommand::jobEnded(const fs::path& file, const std::optional<std::string>& failure) {
    // A job that went through stores an empty string, which is what ends LastJobFailed.
    lastFailure_ = failure.value_or(std::string());
    ++jobsEnded_;
    if (failure) Log::write("Not printed: " + *failure + " (" + file.string() + ")");
    checkPrinter();
}

void PrintCommand::read(const std::string& statusOutput) {
    // "system default destination: NAME" (or "no system default destination"), then a
    // "printer NAME is idle.  enabled since …" or "printer NAME disabled since …" line for each.
    std::string destination = setup_.printer;
    // A configured printer without a line of its own ends as NoPrinter, while a default
    // destination named by the spooler is accepted unlisted.
    bool listed = false;
    bool disabled = false;
    std::istringstream lines(statusOutput);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kDefault = "system default destination: ";
        if (destination.empty() && line.starts_with(kDefault)) {
            destination = trimmedLine(line.substr(kDefault.size()));
        }
    }
    // A second pass, because the destination's name must be known before the printer lines can be
    // matched to it.
    lines = std::istringstream(statusOutput);
    for (std::string line; std::getline(lines, line);) {
        // The space after the name keeps "Front" from matching "printer FrontDesk is idle".
        if (destination.empty() || !line.starts_with("printer " + destination + " ")) continue;
        listed = true;
        disabled = line.find("disabled") != std::string::npos;
    }
    // A default destination that is a class has no printer line of its own.
    const bool known = !destination.empty() && (listed || setup_.printer.empty());
    // A failed or missing status program says nothing of a destination: no printer.
    spooler_ = known && !disabled ? PrinterState::Ready : PrinterState::NoPrinter;
}

std::size_t PrintCommand::pending() const {
    std::size_t count = 0;
    for (const auto& [id, job] : jobs_) count += job.statusCheck ? 0 : 1;
    return count;
}

PrinterState PrintCommand::state() const {
    // A missing printer outranks a failed job: with NoPrinter or Unknown the failure shows only in
    // lastFailure().
    if (spooler_ == PrinterState::Ready && !lastFailure_.empty()) {
        return PrinterState::LastJobFailed;
    }
    return spooler_;
}

std::string printerStateText(PrinterState state) {
    switch (state) {
        case PrinterState::Unknown:
            return "Checking printer";
        case PrinterState::Ready:
            return "Printer ready";
        case PrinterState::NoPrinter:
            return "No printer";
        case PrinterState::LastJobFailed:
            return "Last print failed";
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new state has no text.
    return {};
}

}  // namespace dd
