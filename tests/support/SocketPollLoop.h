#pragma once

#include <poll.h>

#include <algorithm>
#include <map>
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
    void scheduleTimeout(long milliseconds) override { timeout_ = milliseconds; }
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
        const long wait = timeout_ < 0 ? limitMs : std::min<long>(timeout_, limitMs);
        if (::poll(fds.data(), fds.size(), static_cast<int>(wait)) == 0) {
            if (timeout_ < 0) return;
            timeout_ = -1;
            client.timeoutElapsed();
            return;
        }
        for (const pollfd& fd : fds) {
            const int ready = ((fd.revents & (POLLIN | POLLHUP | POLLERR)) ? Read : 0) |
                              ((fd.revents & POLLOUT) ? Write : 0);
            if (ready) client.socketReady(fd.fd, ready);
        }
    }
    int announced() const { return announced_; }
    bool handBackAsked() const { return handBack_; }

  private:
    std::map<int, int> sockets_;
    long timeout_ = -1;
    int announced_ = 0;
    bool handBack_ = false;
};

}  // namespace dd::test
