/*
 * Counts open connections against a limit and works out how long to wait after a failed accept; a
 * Slot gives its place back when destroyed.
 */
#include "backoffice/http/ConnectionGate.h"

#include <algorithm>

namespace dd::backoffice {
namespace {

constexpr auto kFirstPause = std::chrono::milliseconds(5);
// Short enough that the listener serves again soon after descriptors are free.
constexpr auto kLongestPause = std::chrono::milliseconds(200);
constexpr auto kLogEvery = std::chrono::seconds(1);

}  // namespace

ConnectionGate::Slot::~Slot() {
    // A moved-from slot has no gate and gives nothing back.
    if (gate_) --gate_->open_;
}

ConnectionGate::ConnectionGate(std::size_t limit) : limit_(limit) {}

std::optional<ConnectionGate::Slot> ConnectionGate::admit() {
    // Counted before comparing, so two threads cannot both take the last place.
    if (++open_ > limit_) {
        --open_;
        ++refused_;
        return std::nullopt;
    }
    return Slot(this);
}

ConnectionGate::Pause ConnectionGate::acceptFailed(std::chrono::steady_clock::time_point now) {
    ++acceptFailures_;
    std::lock_guard lock(mutex_);
    // Consecutive failures wait 5, 10, 20, 40, 80, 160, then 200 ms; a success starts over.
    pause_ = pause_.count() == 0 ? kFirstPause : std::min(pause_ * 2, kLongestPause);
    const bool log =
        lastLogged_ == std::chrono::steady_clock::time_point{} || now - lastLogged_ >= kLogEvery;
    if (log) lastLogged_ = now;
    return {pause_, log};
}

void ConnectionGate::acceptSucceeded() {
    std::lock_guard lock(mutex_);
    pause_ = std::chrono::milliseconds(0);
}

}  // namespace dd::backoffice
