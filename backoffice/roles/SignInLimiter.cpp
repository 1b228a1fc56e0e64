#include "backoffice/roles/SignInLimiter.h"

namespace dd::backoffice {
namespace {

// Beyond this many tracked keys, stale ones are dropped, so that guessed ids cannot fill memory.
constexpr std::size_t kSweepAbove = 10000;

}  // namespace

SignInLimiter::SignInLimiter(Policy policy) : policy_(policy) {}

bool SignInLimiter::blocked(std::string_view retailer, std::string_view address,
                            Clock::TimePoint now) {
    std::lock_guard lock(mutex_);
    return blockedIn(byRetailer_, retailer, now) || blockedIn(byAddress_, address, now);
}

void SignInLimiter::recordFailure(std::string_view retailer, std::string_view address,
                                  Clock::TimePoint now) {
    std::lock_guard lock(mutex_);
    failIn(byRetailer_, retailer, now);
    failIn(byAddress_, address, now);
}

void SignInLimiter::recordSuccess(std::string_view retailer, std::string_view address) {
    std::lock_guard lock(mutex_);
    byRetailer_.erase(std::string(retailer));
    byAddress_.erase(std::string(address));
}

bool SignInLimiter::blockedIn(Tracks& tracks, std::string_view key, Clock::TimePoint now) const {
    const auto found = tracks.find(std::string(key));
    return found != tracks.end() && now < found->second.blockedUntil;
}

void SignInLimiter::failIn(Tracks& tracks, std::string_view key, Clock::TimePoint now) {
    if (tracks.size() > kSweepAbove) sweep(tracks, now);
    Track& track = tracks[std::string(key)];
    while (!track.failures.empty() && now - track.failures.front() >= policy_.window) {
        track.failures.pop_front();
    }
    track.failures.push_back(now);
    if (static_cast<int>(track.failures.size()) >= policy_.maxFailures) {
        track.blockedUntil = now + policy_.cooldown;
        track.failures.clear();
    }
}

void SignInLimiter::sweep(Tracks& tracks, Clock::TimePoint now) {
    std::erase_if(tracks, [&](const auto& entry) {
        const Track& track = entry.second;
        const bool recent = !track.failures.empty() && now - track.failures.back() < policy_.window;
        return !recent && now >= track.blockedUntil;
    });
}

}  // namespace dd::backoffice
