#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dd {

using ProcessId = std::uint64_t;

struct ProcessResult {
    // The program's exit status; 128 + the signal number when a signal ended it.
    int exitCode = 0;
    // Empty when the program exited by itself.
    std::string error;
};

// Starts external programs without a shell (argv[0] looked up in PATH, every argument passed
// as it is) and reports their ends: a watcher thread reaps them, the UI thread collects the
// ends with pollFinished(). What a program's exit means is left to the caller. The methods are
// virtual so tests can stand in a recording launcher.
class ProcessLauncher {
  public:
    ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
    // Stops watching; programs still running are left to run.
    virtual ~ProcessLauncher();

    // `output`, when given, is a file the program's standard output and error go to (made or
    // emptied, readable by this user only); otherwise they are this process's own.
    virtual std::optional<ProcessId> start(std::vector<std::string> argv, std::string* error,
                                           const std::filesystem::path& output = {});
    // Ends a program started here that is still running (SIGKILL); its end is reported as any.
    virtual void stop(ProcessId id);
    // Ends since the last call, in the order they were seen.
    virtual std::vector<std::pair<ProcessId, ProcessResult>> pollFinished();
    virtual std::size_t running() const;

  private:
    void watch();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<ProcessId, int>> children_;  // our id, pid
    std::vector<std::pair<ProcessId, ProcessResult>> finished_;
    ProcessId nextId_ = 1;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace dd
