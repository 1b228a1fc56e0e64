#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dd {

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    // POST fields, sent as application/x-www-form-urlencoded in this order.
    std::vector<std::pair<std::string, std::string>> form;
    // 0 = the client's default.
    double timeoutSeconds = 0;
    // A password travels with it: a client may refuse to send it where it is not safe.
    bool carriesSecret = false;
};

struct HttpResponse {
    // False on every transport failure, an HTTP error status (>= 400) included.
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

using HttpRequestId = std::uint64_t;

// An event loop that wakes a client when one of its transfers' sockets is ready or its next
// time-out falls, so a reply is handled when it arrives rather than at the next poll.
class HttpSocketWatcher {
  public:
    enum Interest { Read = 1, Write = 2 };
    virtual ~HttpSocketWatcher() = default;
    // The events to wake on for `socket` (Interest bits); 0: the socket is no longer watched.
    virtual void watchSocket(int socket, int interest) = 0;
    // When to call HttpClient::timeoutElapsed(): in `milliseconds` (0: soon), or never (-1).
    virtual void scheduleTimeout(long milliseconds) = 0;
    // Transfers ended outside a wake-up (while a new one was being started): hand them back
    // (HttpClient::poll) soon.
    virtual void handBackSoon() = 0;
};

// Starts HTTP transfers and hands back the finished ones when polled; it never blocks the
// caller. What a reply means is left to the caller.
class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // Ids are never 0 and never reused by one client. The request may go out before this
    // returns.
    virtual HttpRequestId start(HttpRequest request) = 0;
    // A cancelled transfer is never reported by poll().
    virtual void cancel(HttpRequestId id) = 0;
    // Transfers finished since the last poll, without waiting.
    virtual std::vector<std::pair<HttpRequestId, HttpResponse>> poll() = 0;
    virtual std::size_t inFlight() const = 0;
    // Drops every cookie servers have set, so that no session they stood for is sent again.
    virtual void forgetCookies() {}

    // Hands the driving of the transfers to an event loop: from then on the client advances
    // only from socketReady() and timeoutElapsed(), and poll() just hands back what finished.
    // False when the client cannot be driven so (then keep polling).
    virtual bool setSocketWatcher(HttpSocketWatcher* /*watcher*/) { return false; }
    // `socket` is ready for the Interest bits in `ready`.
    virtual void socketReady(int /*socket*/, int /*ready*/) {}
    virtual void timeoutElapsed() {}
};

}  // namespace dd
