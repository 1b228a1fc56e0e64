#pragma once

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backoffice/http/AccessLog.h"
#include "backoffice/http/ConnectionGate.h"
#include "backoffice/http/ConnectionSweep.h"
#include "backoffice/http/Metrics.h"
#include "backoffice/http/Router.h"
#include "backoffice/http/ServerSocket.h"

namespace boost::asio::ssl {
class context;
}

namespace dd::backoffice {

// The cores this process may run on (its CPU affinity, as taskset or a container sets it), at
// least 1.
int usableCores();

// The HTTP/1.1 listener: accepts keep-alive connections on a few I/O threads, reads requests
// within size and time limits, and hands each to the router on a pool of worker threads so that
// slow work (password hashing, database writes) never holds up the I/O. It speaks plain HTTP,
// or HTTPS when given a certificate. What the endpoints answer is the router's. Used once:
// start, then stop.
class HttpServer {
  public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        unsigned short port = 0;
        // One per usable core by default (at least 2): each runs its own connections.
        int ioThreads = std::max(2, usableCores());
        // Workers mostly wait (on a batch's commit, on a place to hash a password). A batch
        // gathers only the sales whose workers wait for it, while the workers of the batch
        // being committed wait for that one: with 32, 64 busy terminals' sales went about 16 to
        // a commit, with 64 about 30 (a quarter more sales a second). Each costs about 200 KB
        // resident once it has served.
        static constexpr int kWorkers = 64;
        int workerThreads = kWorkers;
        std::size_t bodyLimit = 64 * 1024;
        std::size_t headerLimit = 8 * 1024;
        // Covers the wait for a request on an idle connection as well as a slow sender.
        std::chrono::seconds readTimeout{60};
        // Open connections beyond this are closed at once.
        std::size_t maxConnections = 10000;
        // PEM files of the certificate chain (the server's first) and of its private key.
        struct Tls {
            std::string certificateFile;
            std::string keyFile;
        };
        // HTTPS only when set; plain HTTP otherwise.
        std::optional<Tls> tls;
    };

    HttpServer(const Router& router, AccessLog& log, Options options, Metrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Loads the certificate, binds and listens; throws std::runtime_error saying where and why
    // when it cannot.
    void start();
    // The bound port (the real one when the options asked for port 0).
    unsigned short port() const { return port_; }
    // Stops accepting, lets requests in progress finish (for a few seconds at most), then
    // closes every connection.
    void stop();

    // For the connections.
    const Router& router() const { return router_; }
    AccessLog& log() { return log_; }
    const Options& options() const { return options_; }
    boost::asio::thread_pool& workers() { return workers_; }
    // For timers that belong with the server (the draw scheduler); stopped with it.
    boost::asio::io_context& io() { return io_; }
    bool stopping() const { return stopping_.load(); }
    const ConnectionGate& connections() const { return gate_; }
    Metrics& metrics() { return metrics_; }
    void requestStarted();
    void requestFinished();

  private:
    void accept();
    void accepted(boost::system::error_code ec, ServerSocket socket, ConnectionSweep& sweep);
    void loadCertificate();

    const Router& router_;
    AccessLog& log_;
    Options options_;
    Metrics& metrics_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    // Set under TLS; shared by every connection's stream.
    std::unique_ptr<boost::asio::ssl::context> tls_;

    // Counted without a lock on every request; the lock is only for waking stop().
    std::mutex drainMutex_;
    std::condition_variable drained_;
    std::atomic<int> inFlight_{0};

    // The I/O thread of the next accepted connection, taking them in turn.
    std::size_t nextTurn();
    boost::asio::io_context& context(std::size_t turn);
    void run(boost::asio::io_context& context);

    // Outlives the contexts, whose destruction may end the last connections holding a place.
    ConnectionGate gate_;
    // Destroyed in reverse: workers and acceptor go before the contexts they post into, and the
    // first context (whose pending accept holds a socket of another) before the others. Each
    // I/O thread runs a context of its own (the first also the acceptor and the timers), so
    // that the threads share no queue and no lock while serving their connections.
    std::vector<std::unique_ptr<boost::asio::io_context>> moreIo_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> busy_;
    boost::asio::io_context io_;
    std::atomic<std::size_t> nextIo_{0};
    boost::asio::ip::tcp::acceptor acceptor_;
    // Paces accepting after a failure; on the acceptor's strand.
    boost::asio::steady_timer acceptPause_;
    // One per I/O thread, in the order of the contexts (the first context's first); gone before
    // the contexts.
    std::vector<std::unique_ptr<ConnectionSweep>> sweeps_;
    boost::asio::thread_pool workers_;
    std::vector<std::thread> ioThreads_;
};

}  // namespace dd::backoffice
