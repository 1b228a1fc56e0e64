#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace dd::test {

// A program the test starts with pipes on its standard streams (no shell), reads lines from,
// and stops at the end. Waits are bounded, so a hung child fails the test instead of hanging it.
// Standard input gets `input` and is closed, unless it is kept open for send().
class ChildProcess {
  public:
    explicit ChildProcess(std::vector<std::string> argv, const std::string& input = {},
                          bool keepInputOpen = false) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
        if (!input.empty()) {
            [[maybe_unused]] const auto written = write(in[1], input.data(), input.size());
        }
        if (keepInputOpen) {
            // Not for the test's other children; and a child gone before a send() is a failed
            // send, not a SIGPIPE for the test.
            fcntl(in[1], F_SETFD, FD_CLOEXEC);
            signal(SIGPIPE, SIG_IGN);
            in_ = in[1];
        } else {
            close(in[1]);
        }
        out_ = out[0];
        // A reader drains the pipe all the time: a child that logs a lot would otherwise block
        // on a full pipe whenever the test is not reading.
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const auto n = read(out_, buffer, sizeof buffer);
                if (n <= 0) break;
                std::lock_guard lock(mutex_);
                pending_.append(buffer, static_cast<std::size_t>(n));
                all_.append(buffer, static_cast<std::size_t>(n));
            }
            std::lock_guard lock(mutex_);
            eof_ = true;
        });
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0 && !exitCode_) {
            kill(pid_, SIGTERM);
            waitFor(std::chrono::seconds(10));
            if (!exitCode_) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (reader_.joinable()) reader_.join();
        if (out_ >= 0) close(out_);
    }

    // Reads output until a line contains `marker`; returns that line.
    std::optional<std::string> waitForLine(const std::string& marker,
                                           std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                std::size_t newline;
                while ((newline = pending_.find('\n')) != std::string::npos) {
                    std::string line = pending_.substr(0, newline);
                    pending_.erase(0, newline + 1);
                    if (line.find(marker) != std::string::npos) return line;
                }
                if (eof_) return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    // Waits for the program to end and returns its exit code (nullopt on time-out).
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exitCode_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (exitCode_ && reader_.joinable()) reader_.join();
        return exitCode_;
    }
    // Writes to the kept-open standard input; false when it is closed or the child is gone.
    bool send(const std::string& text) {
        return in_ >= 0 &&
               write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    pid_t pid() const { return pid_; }
    std::string output() const {
        std::lock_guard lock(mutex_);
        return all_;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string pending_;
    std::string all_;
    bool eof_ = false;
    std::optional<int> exitCode_;
};

}  // namespace dd::test
