/*
 * Accepts connections on one acceptor and spreads them over several I/O contexts, each run by one
 * thread and paired with a ConnectionSweep. An accepted socket passes the gate, gets a TLS or
 * plain session and is then served on its own context. Sessions post slow requests to the worker
 * pool and report each counted request through requestStarted() and requestFinished(). stop()
 * relies on that count: it closes the acceptor, waits for the count to reach zero or a time-out,
 * then stops the workers and last the contexts.
 */
#include "backoffice/http/HttpServer.h"

#include <sched.h>

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <stdexcept>

#include "backoffice/http/HttpSession.h"

namespace dd::backoffice {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kDrainTimeout = std::chrono::seconds(5);

// How often each I/O thread looks for connections past their time-out: a connection is closed
// within a quarter of its time-out (at most a second) after it.
std::chrono::steady_clock::duration sweepPeriod(std::chrono::seconds timeout) {
    // The division is in whole seconds: a time-out of 60 s gives 15 s, cut to 1 s, while one of 3
    // s gives 0, raised to 10 ms.
    return std::clamp<std::chrono::steady_clock::duration>(
        timeout / 4, std::chrono::milliseconds(10), std::chrono::seconds(1));
}

}  // namespace

int usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    // hardware_concurrency() may return 0 when the number is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

HttpServer::HttpServer(const Router& router, AccessLog& log, Options options, Metrics& metrics)
    : router_(router),
      log_(log),
      options_(std::move(options)),
      metrics_(metrics),
      gate_(options_.maxConnections),
      io_(1),
      acceptor_(asio::make_strand(io_)),
      acceptPause_(acceptor_.get_executor()),
      workers_(static_cast<std::size_t>(std::max(1, options_.workerThreads))) {
    // Starts at 1 because io_ is the first context. With four I/O threads there are three more
    // contexts, and turns 0 to 3 name io_ and then moreIo_[0] to moreIo_[2].
    for (int i = 1; i < options_.ioThreads; ++i) {
        moreIo_.push_back(std::make_unique<asio::io_context>(1));
        // Keeps run() from returning while the context has no connection yet.
        busy_.push_back(asio::make_work_guard(*moreIo_.back()));
    }
    for (std::size_t turn = 0; turn <= moreIo_.size(); ++turn) {
        sweeps_.push_back(
            std::make_unique<ConnectionSweep>(context(turn), sweepPeriod(options_.readTimeout)));
    }
}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::start() {
    // Done before binding, so that a bad certificate or key fails before the port is taken.
    if (options_.tls) loadCertificate();
    const std::string where = options_.bindAddress + ":" + std::to_string(options_.port);
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(options_.bindAddress), options_.port);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        port_ = acceptor_.local_endpoint().port();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + where + ": " + error.code().message());
    }
    // Set only once listening has succeeded, so stop() after a failed start() has nothing to do.
    running_ = true;
    // The sweeps take no lock, so their timers are armed before any I/O thread runs.
    for (auto& sweep : sweeps_) sweep->start();
    accept();
    ioThreads_.emplace_back([this] { run(io_); });
    for (auto& context : moreIo_) ioThreads_.emplace_back([this, &context] { run(*context); });
}

void HttpServer::loadCertificate() {
    namespace ssl = asio::ssl;
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    // TLS 1.2 and later only; a fresh key exchange per connection.
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                         ssl::context::no_tlsv1_1 | ssl::context::single_dh_use |
                         ssl::context::no_compression);
    const auto& files = *options_.tls;
    boost::system::error_code ec;
    context->use_certificate_chain_file(files.certificateFile, ec);
    if (ec) {
        throw std::runtime_error("cannot load the TLS certificate " + files.certificateFile + ": " +
                                 ec.message());
    }
    // Also refuses a key that is not the certificate's.
    context->use_private_key_file(files.keyFile, ssl::context::pem, ec);
    if (ec) {
        throw std::runtime_error("cannot load the TLS key " + files.keyFile + ": " + ec.message());
    }
    tls_ = std::move(context);
}

void HttpServer::run(asio::io_context& context) {
    // An exception thrown by a handler leaves context.run(). It is logged and the context entered
    // again, so that the thread's other connections go on being served; a normal return means the
    // context was stopped or ran out of work.
    for (;;) {
        try {
            context.run();
            return;
        } catch (const std::exception& error) {
            log_.problem(error.what());
        }
    }
}

std::size_t HttpServer::nextTurn() {
    return nextIo_++ % (moreIo_.size() + 1);
}

asio::io_context& HttpServer::context(std::size_t turn) {
    return turn == 0 ? io_ : *moreIo_[turn - 1];
}

void HttpServer::accept() {
    const std::size_t turn = nextTurn();
    // The new socket belongs to the context of this turn, while the handler runs on the acceptor's
    // strand. The same turn picks the sweep, so a session and its sweep share one thread.
    acceptor_.async_accept(context(turn).get_executor(),
                           [this, turn](boost::system::error_code ec, ServerSocket socket) {
                               accepted(ec, std::move(socket), *sweeps_[turn]);
                           });
}

void HttpServer::accepted(boost::system::error_code ec, ServerSocket socket,
                          ConnectionSweep& sweep) {
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (ec) {
        // Retrying at once would spin while, say, no descriptor is free.
        const auto pause = gate_.acceptFailed(std::chrono::steady_clock::now());
        if (pause.log) log_.problem("accepting a connection failed: " + ec.message());
        acceptPause_.expires_after(pause.wait);
        acceptPause_.async_wait([this](boost::system::error_code waited) {
            // The timer may already have fired when stop() cancels it, so the acceptor is checked
            // as well.
            if (!waited && acceptor_.is_open()) accept();
        });
        return;
    }
    gate_.acceptSucceeded();
    if (auto slot = gate_.admit()) {
        boost::system::error_code ignored;
        // Without it keep-alive replies wait on Nagle's delayed acknowledgement.
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls_) {
            std::make_shared<TlsSession>(*this, std::move(*slot), sweep, std::move(socket), *tls_)
                ->start();
        } else {
            std::make_shared<PlainSession>(*this, std::move(*slot), sweep, std::move(socket))
                ->start();
        }
    } else {
        boost::system::error_code ignored;
        socket.close(ignored);
    }
    accept();
}

void HttpServer::stop() {
    if (!running_) return;
    running_ = false;
    // Set before the wait below: from here on replies close their connections, and the last
    // request to finish wakes this thread.
    stopping_ = true;
    // Posted because the acceptor and its timer are used on the strand only.
    asio::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptPause_.cancel();
    });
    {
        std::unique_lock lock(drainMutex_);
        drained_.wait_for(lock, kDrainTimeout, [this] { return inFlight_ == 0; });
    }
    // Workers go first, since they post their replies to the contexts. Work still queued after the
    // drain time-out is dropped.
    workers_.stop();
    workers_.join();
    io_.stop();
    for (auto& context : moreIo_) context->stop();
    for (auto& thread : ioThreads_) thread.join();
    ioThreads_.clear();
}

void HttpServer::requestStarted() {
    ++inFlight_;
}

void HttpServer::requestFinished() {
    // The lock keeps the notification from falling between stop()'s look at the count and its
    // going to sleep; it would then be lost and stop() would wait the full five seconds.
    if (--inFlight_ == 0 && stopping_.load()) {
        std::lock_guard lock(drainMutex_);
        drained_.notify_all();
    }
}

}  // namespace dd::backoffice
