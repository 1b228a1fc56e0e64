#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "backoffice/http/ConnectionGate.h"

namespace dd::backoffice {

// Counts what an operator watches and writes it in the Prometheus text format: requests by
// role, endpoint and status with a latency histogram per endpoint, failed sign-ins, refused
// sessions, and the listener's connections. Labels come only from known roles and endpoints
// that answered, so that made-up paths cannot grow the page. Serving the page is the admin
// listener's.
class Metrics {
  public:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};

    void request(std::string_view target, unsigned status, std::chrono::microseconds elapsed);
    void signInFailed() { ++signInFailures_; }
    void sessionRefused() { ++sessionsRefused_; }

    std::string render(const ConnectionGate& connections) const;

  private:
    struct Endpoint {
        std::map<unsigned, std::uint64_t> byStatus;
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double seconds = 0;
    };

    mutable std::mutex mutex_;
    // (role, endpoint)
    std::map<std::pair<std::string, std::string>, Endpoint> endpoints_;
    std::atomic<std::uint64_t> signInFailures_{0};
    std::atomic<std::uint64_t> sessionsRefused_{0};
};

}  // namespace dd::backoffice
