#pragma once

#include <cstddef>
#include <memory>

#include "platform/HttpClient.h"
#include "platform/TransportSecurity.h"

namespace dd {

// The desktop HTTP client: libcurl's multi interface, advanced from poll() or, once an event
// loop watches its sockets, from that loop's wake-ups; the UI thread never waits on the
// network. Connections to a host are kept alive between requests, and the cookies servers set
// are kept in memory and sent back, as a browser would. https servers' certificates are always
// verified; a request carrying a password is refused where TransportSecurity says so. What a
// body means, and retries, are left to the caller.
class CurlHttpClient final : public HttpClient {
  public:
    static constexpr double kDefaultTimeoutSeconds = 30;
    static constexpr double kConnectTimeoutSeconds = 10;
    static constexpr std::size_t kDefaultMaxReplyBytes = 8u << 20;

    explicit CurlHttpClient(double defaultTimeoutSeconds = kDefaultTimeoutSeconds,
                            std::size_t maxReplyBytes = kDefaultMaxReplyBytes,
                            TransportSecurity security = {});
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    HttpRequestId start(HttpRequest request) override;
    void cancel(HttpRequestId id) override;
    std::vector<std::pair<HttpRequestId, HttpResponse>> poll() override;
    std::size_t inFlight() const override;
    void forgetCookies() override;
    bool setSocketWatcher(HttpSocketWatcher* watcher) override;
    void socketReady(int socket, int ready) override;
    void timeoutElapsed() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dd
