/*
 * Spawns child processes and carries their results from a watcher thread to the thread that polls.
 * start() enters a child in children_, watch() turns each ended one into a ProcessResult in
 * finished_, and pollFinished() empties that list. One mutex guards both lists, the id counter and
 * the stop flag.
 */
#include "platform/ProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// POSIX leaves this declaration to the program; start() passes it on so that children inherit the
// environment.
extern char** environ;

namespace dd {
namespace {

// How often the watcher looks for ended children; only the children started here are reaped.
constexpr auto kReapInterval = std::chrono::milliseconds(20);

// Exit status 3 gives code 3 and no error; a SIGKILL gives 128 + 9 = 137 and "ended by signal 9".
ProcessResult resultOf(int status) {
    ProcessResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitCode = 128 + WTERMSIG(status);
        result.error = std::string("ended by signal ") + std::to_string(WTERMSIG(status));
    }
    return result;
}

}  // namespace

// The thread may run watch() before the constructor returns, so watcher_ has to stay the last
// member, after all that watch() uses.
ProcessLauncher::ProcessLauncher() : watcher_([this] { watch(); }) {}

ProcessLauncher::~ProcessLauncher() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the watcher cannot miss it between testing the flag and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

std::optional<ProcessId> ProcessLauncher::start(std::vector<std::string> argv, std::string* error,
                                                const std::filesystem::path& output) {
    if (argv.empty() || argv[0].empty()) {
        if (error) *error = "no program given";
        return std::nullopt;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers lead into argv's own strings, which must not change until the spawn is done.
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);

    // The child starts with default signal handling and no blocked signals, whatever this
    // process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Copying descriptor 1 gives both streams one file offset, so errors and normal output do
        // not overwrite each other.
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    }

    pid_t pid = 0;
    int failed = 0;
    ProcessId id = 0;
    {
        // Held across the spawn so the watcher never sees a child it does not know yet.
        std::lock_guard lock(mutex_);
        // Returns the error number itself and does not set errno, hence strerror(failed) below.
        failed = posix_spawnp(&pid, args[0], &files, &attributes, args.data(), environ);
        if (failed == 0) {
            // Callers get a counter, not the pid, because the system may reuse a pid after the
            // child is reaped.
            id = nextId_++;
            children_.emplace_back(id, pid);
            wake_.notify_all();
        }
    }
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed == 0) return id;
    if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(failed);
    return std::nullopt;
}

// An id that has already ended is not found, and nothing happens.
void ProcessLauncher::stop(ProcessId id) {
    std::lock_guard lock(mutex_);
    for (const auto& [ours, pid] : children_) {
        // Still a child of ours (not yet reaped), so the pid cannot belong to another program.
        if (ours == id) ::kill(pid, SIGKILL);
    }
}

std::vector<std::pair<ProcessId, ProcessResult>> ProcessLauncher::pollFinished() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<ProcessId, ProcessResult>> done;
    done.swap(finished_);
    return done;
}

std::size_t ProcessLauncher::running() const {
    std::lock_guard lock(mutex_);
    return children_.size();
}

void ProcessLauncher::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (children_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !children_.empty(); });
            continue;
        }
        for (auto it = children_.begin(); it != children_.end();) {
            int status = 0;
            const pid_t ended = waitpid(it->second, &status, WNOHANG);
            if (ended == 0 || (ended < 0 && errno == EINTR)) {
                ++it;
                continue;
            }
            // A failed waitpid, such as ECHILD when the child was reaped elsewhere, also ends the
            // entry; it would otherwise be asked about forever.
            ProcessResult result =
                ended > 0 ? resultOf(status)
                          : ProcessResult{-1, std::string("lost track: ") + std::strerror(errno)};
            finished_.emplace_back(it->first, std::move(result));
            it = children_.erase(it);
        }
        // Waiting releases the mutex, which lets start(), stop() and pollFinished() in between two
        // rounds. Only stopping_ cuts the pause short, not a new child.
        wake_.wait_for(lock, kReapInterval, [this] { return stopping_; });
    }
}

}  // namespace dd
