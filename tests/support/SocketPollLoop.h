#pragma once

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "platform/HttpClient.h"

namespace dd::test {

// The simplest event loop for a watched HTTP client, as the front end's is: poll(2) on the
// sockets the client names, its time-out as the longest wait. What a reply means is the caller's.
class SocketPollLoop final : public HttpSocketWatcher {
  public:
    void watchSocket(int socket, int interest) override {
        if (interest == 0) {
            sockets_.erase(socket);
        } else {
            sockets_[socket] = interest;
            ++announced_;
        }
    }
    void scheduleTimeout(long milliseconds) override {
        deadline_.reset();
        if (milliseconds >= 0) deadline_ = Clock::now() + std::chrono::milliseconds(milliseconds);
    }
    void handBackSoon() override { handBack_ = true; }

    // Waits for one wake-up, at most `limitMs`, and tells the client what woke it; returns at
    // once when the client has transfers to hand back.
    void runOnce(HttpClient& client, int limitMs) {
        if (handBack_) {
            handBack_ = false;
            return;
        }
        std::vector<pollfd> fds;
        for (const auto& [socket, interest] : sockets_) {
            const short events = static_cast<short>(((interest & Read) ? POLLIN : 0) |
                                                    ((interest & Write) ? POLLOUT : 0));
            fds.push_back({socket, events, 0});
        }
        int wait = limitMs;
        if (deadline_) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
            wait = static_cast<int>(std::clamp<long long>(left.count(), 0, limitMs));
        }
        if (::poll(fds.data(), fds.size(), wait) > 0) {
            for (const pollfd& fd : fds) {
                const int ready = ((fd.revents & (POLLIN | POLLHUP | POLLERR)) ? Read : 0) |
                                  ((fd.revents & POLLOUT) ? Write : 0);
                if (ready) client.socketReady(fd.fd, ready);
            }
        }
        // Only a time-out that has fallen is the client's: one told early is lost to it, as the
        // client does not repeat a time-out it has already given.
        if (deadline_ && Clock::now() >= *deadline_) {
            deadline_.reset();
            client.timeoutElapsed();
        }
    }
    int announced() const { return announced_; }
    bool handBackAsked() const { return handBack_; }

  private:
    using Clock = std::chrono::steady_clock;

    std::map<int, int> sockets_;
    std::optional<Clock::time_point> deadline_;
    int announced_ = 0;
    bool handBack_ = false;
};

}  // namespace dd::test
