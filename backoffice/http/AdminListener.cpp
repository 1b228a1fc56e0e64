/*
 * Serves a metrics page over plain HTTP on one thread. start() binds the port and queues the first
 * accept before the thread runs; each accepted socket then gets a Scrape that reads one request,
 * answers it and shuts the socket down. A Scrape is kept alive only by the handler of its pending
 * operation, so it is destroyed once the last one has run. The accept handler queues the next
 * accept itself, which keeps the io_context busy until stop() ends it.
 */
#include "backoffice/http/AdminListener.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <stdexcept>

namespace dd::backoffice {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kTimeout = std::chrono::seconds(10);

// One scrape: read a request, answer it, close.
struct Scrape : std::enable_shared_from_this<Scrape> {
    Scrape(tcp::socket socket, const AdminListener::Page& page)
        : stream(std::move(socket)), page(page) {}

    void start() {
        // Set once and not renewed, so reading the request and writing the answer share these ten
        // seconds.
        stream.expires_after(kTimeout);
        http::async_read(stream, buffer, request,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (!ec) self->answer();
                         });
    }

    void answer() {
        // The whole target is compared, so "/metrics?x=1" gets a 404. The page is built only for a
        // match.
        const bool found = request.method() == http::verb::get && request.target() == "/metrics";
        response.version(request.version());
        response.result(found ? http::status::ok : http::status::not_found);
        response.set(http::field::content_type,
                     found ? "text/plain; version=0.0.4; charset=utf-8" : "text/plain");
        response.body() = found ? page() : "not found\n";
        response.keep_alive(false);
        // Sets Content-Length from the body, so it must come after the body is filled.
        response.prepare_payload();
        http::async_write(stream, response,
                          [self = shared_from_this()](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              self->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                          });
    }

    beast::tcp_stream stream;
    // Refers to the listener's metrics_, which is declared before io_ and so outlives the handlers
    // still held there.
    const AdminListener::Page& page;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

}  // namespace

AdminListener::AdminListener(std::string bindAddress, unsigned short port, Page metrics,
                             AccessLog& log)
    : bindAddress_(std::move(bindAddress)),
      port_(port),
      metrics_(std::move(metrics)),
      log_(log),
      acceptor_(io_),
      pause_(io_) {}

AdminListener::~AdminListener() {
    stop();
}

void AdminListener::start() {
    const std::string where = bindAddress_ + ":" + std::to_string(port_);
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(bindAddress_), port_);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
        // With port 0 the system picks one, and port() then returns it.
        port_ = acceptor_.local_endpoint().port();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + where + ": " + error.code().message());
    }
    // Queued before the thread starts, since run() returns at once when it has no work.
    accept();
    thread_ = std::thread([this] {
        try {
            io_.run();
        } catch (const std::exception& error) {
            log_.problem(std::string("admin listener: ") + error.what());
        }
    });
}

void AdminListener::accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, say: try again a little later rather than spin.
            pause_.expires_after(std::chrono::milliseconds(100));
            pause_.async_wait([this](boost::system::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        std::make_shared<Scrape>(std::move(socket), metrics_)->start();
        accept();
    });
}

void AdminListener::stop() {
    // Makes a second call, such as the destructor's, or a call without start() return at once.
    if (!thread_.joinable()) return;
    io_.stop();
    thread_.join();
}

}  // namespace dd::backoffice
