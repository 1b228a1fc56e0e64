#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "backoffice/http/ConnectionGate.h"
#include "backoffice/storage/DrawStorage.h"

namespace dd::backoffice {

// Counts what an operator watches and writes it in the Prometheus text format: requests by
// role, endpoint and status with a latency histogram per endpoint, ticket saves by outcome,
// closed draws and their settled tickets, the commit time of ticket writes, failed sign-ins,
// refused sessions, and the listener's connections. Labels come only from known roles, games
// and endpoints that answered, so that made-up paths cannot grow the page. Serving the page is
// the admin listener's.
class Metrics {
  public:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};

    void request(std::string_view target, unsigned status, std::chrono::microseconds elapsed);
    void signInFailed() { ++signInFailures_; }
    void sessionRefused() { ++sessionsRefused_; }
    void tlsFailed() { ++tlsFailures_; }
    void ticketSaved(std::string_view game, DrawStorage::SaveOutcome outcome);
    void drawClosed(std::string_view game, std::int64_t ticketsSettled);
    void committed(std::chrono::microseconds took, std::size_t writes);

    std::string render(const ConnectionGate& connections) const;

  private:
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double seconds = 0;

        void add(std::chrono::microseconds elapsed);
        // The _bucket, _sum and _count lines; `labels` are the series' own, or empty.
        void write(std::ostream& out, std::string_view name, const std::string& labels) const;
    };
    struct Endpoint {
        std::map<unsigned, std::uint64_t> byStatus;
        Histogram latency;

        void add(const Endpoint& other);
    };
    // (role, endpoint), found by views of both.
    using Labels = std::pair<std::string, std::string>;
    struct LabelsLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view aFirst(a.first), bFirst(b.first);
            if (aFirst != bFirst) return aFirst < bFirst;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    using Endpoints = std::map<Labels, Endpoint, LabelsLess>;
    // Request counts of the threads that share it; threads take shards in turn, so that
    // counting a request waits for no other I/O thread.
    struct alignas(64) RequestShard {
        std::mutex mutex;
        Endpoints endpoints;
    };
    static constexpr std::size_t kRequestShards = 16;
    struct Draws {
        std::uint64_t closed = 0;
        std::uint64_t ticketsSettled = 0;
    };

    mutable std::array<RequestShard, kRequestShards> requests_;
    mutable std::mutex mutex_;
    // (game, outcome)
    std::map<std::pair<std::string, DrawStorage::SaveOutcome>, std::uint64_t> saves_;
    std::map<std::string, Draws, std::less<>> draws_;
    Histogram commits_;
    std::uint64_t committedWrites_ = 0;
    std::atomic<std::uint64_t> signInFailures_{0};
    std::atomic<std::uint64_t> sessionsRefused_{0};
    std::atomic<std::uint64_t> tlsFailures_{0};
};

}  // namespace dd::backoffice
