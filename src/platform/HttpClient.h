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
};

struct HttpResponse {
    // False on every transport failure, an HTTP error status (>= 400) included.
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

using HttpRequestId = std::uint64_t;

// Starts HTTP transfers and hands back the finished ones when polled; it never blocks the
// caller. What a reply means is left to the caller.
class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // Ids are never 0 and never reused by one client.
    virtual HttpRequestId start(HttpRequest request) = 0;
    // A cancelled transfer is never reported by poll().
    virtual void cancel(HttpRequestId id) = 0;
    // Transfers finished since the last poll, without waiting.
    virtual std::vector<std::pair<HttpRequestId, HttpResponse>> poll() = 0;
    virtual std::size_t inFlight() const = 0;
};

}  // namespace dd
