/*
 * Checks the watched connections on a timer that re-arms after each sweep until cancelled,
 * dropping those already destroyed and expiring those past their deadline.
 */
#include "backoffice/http/ConnectionSweep.h"

namespace dd::backoffice {

ConnectionSweep::ConnectionSweep(boost::asio::io_context& context, Clock::duration period)
    : timer_(context), period_(period) {}

void ConnectionSweep::watch(std::weak_ptr<Watched> connection) {
    watched_.push_back(std::move(connection));
}

void ConnectionSweep::start() {
    arm();
}

void ConnectionSweep::stop() {
    timer_.cancel();
}

void ConnectionSweep::arm() {
    timer_.expires_after(period_);
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        sweep();
        arm();
    });
}

void ConnectionSweep::sweep() {
    const auto now = Clock::now();
    for (std::size_t i = 0; i < watched_.size();) {
        const auto connection = watched_[i].lock();
        if (!connection) {
            // The last entry fills the gap, so i stays to look at it next.
            watched_[i] = std::move(watched_.back());
            watched_.pop_back();
            continue;
        }
        if (connection->deadline_ <= now) {
            // Cleared first, so the next sweep does not expire it again.
            connection->expiresNever();
            connection->expire();
        }
        ++i;
    }
}

}  // namespace dd::backoffice
