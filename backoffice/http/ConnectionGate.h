#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace dd::backoffice {

// Keeps the listener within its means: caps the open connections (one beyond the cap is closed
// at once and counted), and paces accepting after a failure (no free descriptor, for one) with
// a growing pause, so that the listener does not spin, and its log line at most once a second.
// Reading and answering requests are others'.
class ConnectionGate {
  public:
    // Holds one open connection's place until destroyed.
    class Slot {
      public:
        explicit Slot(ConnectionGate* gate) : gate_(gate) {}
        Slot(Slot&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot();

      private:
        ConnectionGate* gate_;
    };

    struct Pause {
        std::chrono::milliseconds wait;
        // False while the last line about a failure is less than a second old.
        bool log;
    };

    explicit ConnectionGate(std::size_t limit);

    // A place for a new connection, or none (counted) when the cap is reached.
    std::optional<Slot> admit();
    Pause acceptFailed(std::chrono::steady_clock::time_point now);
    void acceptSucceeded();

    std::size_t open() const { return open_.load(); }
    std::uint64_t refused() const { return refused_.load(); }
    std::uint64_t acceptFailures() const { return acceptFailures_.load(); }

  private:
    std::size_t limit_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::uint64_t> refused_{0};
    std::atomic<std::uint64_t> acceptFailures_{0};

    std::mutex mutex_;
    std::chrono::milliseconds pause_{0};
    std::chrono::steady_clock::time_point lastLogged_{};
};

}  // namespace dd::backoffice
