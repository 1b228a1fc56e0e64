#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <vector>

namespace dd::backoffice {

// Closes the connections of one I/O thread that went past their deadline (an idle keep-alive
// connection, a slow sender or reader), looking at all of them once per period instead of
// arming a timer per read and write. A connection is closed between its deadline and one
// period later. Used on its context's thread only, so it takes no lock.
class ConnectionSweep {
  public:
    using Clock = std::chrono::steady_clock;

    class Watched {
      public:
        virtual ~Watched() = default;
        // None while the connection waits for nothing from its peer (a reply being worked on).
        void expiresAt(Clock::time_point deadline) { deadline_ = deadline; }
        void expiresNever() { deadline_ = Clock::time_point::max(); }
        // Called once its deadline has passed; closes the connection.
        virtual void expire() = 0;

      private:
        friend class ConnectionSweep;
        Clock::time_point deadline_ = Clock::time_point::max();
    };

    ConnectionSweep(boost::asio::io_context& context, Clock::duration period);

    void watch(std::weak_ptr<Watched> connection);
    void start();
    void stop();

  private:
    void arm();
    void sweep();

    boost::asio::steady_timer timer_;
    Clock::duration period_;
    // A connection that has ended is dropped at the next sweep.
    std::vector<std::weak_ptr<Watched>> watched_;
};

}  // namespace dd::backoffice
