/*
 * Keeps the draw engine going from a timer loop on one strand: wake() lets the engine catch up,
 * then arm() sets the timer that leads back to wake(). A std::exception from the catch-up is
 * reported and the timer is armed all the same, so such a failure does not end the loop.
 */
#include "backoffice/draws/DrawScheduler.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

constexpr auto kShortestWait = std::chrono::milliseconds(10);

}  // namespace

// std::clamp in arm() needs a lower bound no higher than the upper one, so longestWait_ is raised
// to at least 10 ms.
DrawScheduler::DrawScheduler(boost::asio::io_context& io, DrawEngine& engine, AccessLog& log,
                             StorageFaults& faults, std::chrono::milliseconds longestWait)
    : engine_(engine),
      log_(log),
      faults_(faults),
      longestWait_(std::max<std::chrono::milliseconds>(longestWait, kShortestWait)),
      strand_(io.get_executor()),
      timer_(strand_) {}

void DrawScheduler::start() {
    boost::asio::post(strand_, [this] { wake(); });
}

void DrawScheduler::stop() {
    stopped_ = true;
    // Queued on the strand, the cancel runs after a wake-up in progress and so reaches the timer
    // it armed; stopped_ covers an expiry already queued.
    boost::asio::post(strand_, [this] { timer_.cancel(); });
}

void DrawScheduler::wake() {
    if (stopped_) return;
    try {
        engine_.catchUp();
    } catch (const StorageError& error) {
        faults_.failed(error.what());
    } catch (const std::exception& error) {
        log_.problem(std::string("draw engine: ") + error.what());
    }
    arm();
}

void DrawScheduler::arm() {
    // Before the first successful catch-up there is no due time: look again soon.
    const std::int64_t due = engine_.nextDue();
    const auto now = engine_.clock().now().time_since_epoch();
    std::chrono::steady_clock::duration wait = kShortestWait;
    if (due > engine_.nowSeconds()) {
        wait = std::clamp<std::chrono::steady_clock::duration>(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::seconds(due) - now),
            kShortestWait, longestWait_);
    }
    timer_.expires_after(wait);
    timer_.async_wait([this](const boost::system::error_code& ec) {
        if (!ec) wake();
    });
}

}  // namespace dd::backoffice
