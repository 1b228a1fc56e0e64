#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "backoffice/draws/DrawEngine.h"
#include "backoffice/http/AccessLog.h"
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

// Wakes the draw engine on the server's I/O context when a draw is due, so that draws close on
// time even when no terminal calls. It looks again at least every `longestWait` of wall time
// (a second by default), which also follows changes of the clock: a test's simulated clock
// jumps, so it is looked at more often. Closing and settling are the engine's. A failing
// database is reported to `faults` (once per outage), other failures to the log.
class DrawScheduler {
  public:
    DrawScheduler(boost::asio::io_context& io, DrawEngine& engine, AccessLog& log,
                  StorageFaults& faults,
                  std::chrono::milliseconds longestWait = std::chrono::seconds(1));

    void start();
    // Stops re-arming; a wake-up in progress finishes.
    void stop();

  private:
    void arm();
    void wake();

    DrawEngine& engine_;
    AccessLog& log_;
    StorageFaults& faults_;
    std::chrono::milliseconds longestWait_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::steady_timer timer_;
    std::atomic<bool> stopped_{false};
};

}  // namespace dd::backoffice
