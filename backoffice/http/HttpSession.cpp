/*
 * Serves one connection as a chain of asynchronous steps: readNext(), onRead(), handle(),
 * respond(), onWritten(), then readNext() again or shutdown(). Each pending step holds a
 * shared_ptr to the session, so the session ends, and gives back its slot, when no step is left.
 * The stream and the deadline are used on the stream's executor only; a worker runs just
 * dispatch() and posts the reply back. The deadline is set before each wait for the peer and
 * cleared when that wait ends, so the sweep never closes a connection while its request is being
 * worked on.
 */
#include "backoffice/http/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "backoffice/http/HttpServer.h"
#include "backoffice/http/ResponseText.h"
#include "backoffice/http/StrictFraming.h"

namespace dd::backoffice {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr auto kTlsShutdownTimeout = std::chrono::seconds(2);

std::string_view view(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

// Empty when the peer is already gone. An IPv4 client reaching an IPv6 socket shows up as a mapped
// address, which is turned back into plain IPv4 so that the same client is written one way on
// either kind of socket.
std::string addressOf(const ServerSocket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    if (ec) return {};
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

// Every Cookie line of the request as one header, as a client sending several lines means it;
// `joined` holds them when there are several.
std::string_view cookiesOf(const http::fields& headers, std::string& joined) {
    const auto [first, end] = headers.equal_range(http::field::cookie);
    if (first == end) return {};
    // A single line is returned as a view into the request without copying; otherwise the view
    // points into `joined`, so whichever holds the text must outlive its use.
    if (std::next(first) == end) return view(first->value());
    joined.clear();
    // Two lines "a=1" and "b=2" become "a=1; b=2".
    for (auto line = first; line != end; ++line) {
        if (!joined.empty()) joined += "; ";
        joined += view(line->value());
    }
    return joined;
}

Router::Method methodOf(http::verb verb) {
    switch (verb) {
        case http::verb::get:
            return Router::Method::Get;
        case http::verb::post:
            return Router::Method::Post;
        default:
            return Router::Method::Other;
    }
}

}  // namespace

// The stream arguments are the socket alone for plain HTTP, and the socket with the TLS context
// for HTTPS. The client's address is read once here and used for every request on the connection.
template <class Stream>
template <class... StreamArgs>
HttpSession<Stream>::HttpSession(HttpServer& server, ConnectionGate::Slot slot,
                                 ConnectionSweep& sweep, StreamArgs&&... streamArgs)
    : stream_(std::forward<StreamArgs>(streamArgs)...),
      server_(server),
      slot_(std::move(slot)),
      sweep_(sweep) {
    clientAddress_ = addressOf(socket());
}

template <class Stream>
ServerSocket& HttpSession<Stream>::socket() {
    return beast::get_lowest_layer(stream_);
}

template <class Stream>
void HttpSession<Stream>::expireAfter(std::chrono::steady_clock::duration timeout) {
    this->expiresAt(std::chrono::steady_clock::now() + timeout);
}

template <class Stream>
void HttpSession<Stream>::expire() {
    // Ends the pending read or write with an error, and with it the connection.
    boost::system::error_code ignored;
    socket().close(ignored);
}

template <class Stream>
void HttpSession<Stream>::start() {
    // The caller runs on the acceptor's strand, perhaps on another thread, while the sweep and the
    // stream may be touched only on this connection's own.
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
        self->sweep_.watch(self);
        if constexpr (kTls) {
            // A client that never finishes the handshake holds its place no longer than an idle
            // one would.
            self->expireAfter(self->server_.options().readTimeout);
            self->stream_.async_handshake(asio::ssl::stream_base::server,
                                          [self](beast::error_code ec) {
                                              // Returning without a next step releases the last
                                              // reference, which closes the connection.
                                              if (ec) return self->server_.metrics().tlsFailed();
                                              self->readNext();
                                          });
        } else {
            self->readNext();
        }
    });
}

template <class Stream>
void HttpSession<Stream>::readNext() {
    // A parser reads one message only, so each request gets a new one. buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(server_.options().bodyLimit);
    parser_->header_limit(static_cast<std::uint32_t>(server_.options().headerLimit));
    expireAfter(server_.options().readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

template <class Stream>
void HttpSession<Stream>::onRead(beast::error_code ec) {
    this->expiresNever();
    // The client closed the connection between two requests, the usual end of keep-alive.
    if (ec == http::error::end_of_stream) return shutdown();
    if (ec) {
        // Closed, reset, or expired by the sweep: nothing to answer.
        if (ec.category() != http::make_error_code(http::error::bad_target).category()) return;
        // A malformed or oversized request: answer once, then drop the connection.
        method_ = "-";
        target_ = "-";
        started_ = std::chrono::steady_clock::now();
        const unsigned status = ec == http::error::body_limit     ? 413
                                : ec == http::error::header_limit ? 431
                                                                  : 400;
        // The request's own version may not have been read, so the reply goes out as HTTP/1.1. The
        // request was not counted as started, and onWritten() therefore does not report it
        // finished.
        return respond(Reply::error(status, status == 400 ? "Bad Request" : "Request Too Large"),
                       false, 11);
    }
    handle();
}

template <class Stream>
void HttpSession<Stream>::handle() {
    const auto& request = parser_->get();
    method_ = view(request.method_string());
    target_ = view(request.target());
    started_ = std::chrono::steady_clock::now();
    if (!StrictFraming::accepted(request)) {
        return respond(Reply::error(400, "Bad Request"), false, request.version());
    }
    // From here stop() waits for this request; onWritten() clears the flag as it reports the end,
    // so that each start is matched by one finish.
    counted_ = true;
    server_.requestStarted();
    // Targets the router marks as inline are answered right here, holding up this thread's other
    // connections meanwhile; the rest go to a worker.
    if (server_.router().runsInline(target_)) {
        return respond(dispatch(), request.keep_alive(), request.version());
    }
    // The request stays in the parser, untouched by this thread until the reply is back.
    asio::post(server_.workers(), [self = this->shared_from_this()]() mutable {
        Reply reply = self->dispatch();
        const auto& request = self->parser_->get();
        const bool keepAlive = request.keep_alive();
        const unsigned version = request.version();
        // Taken before self is moved into the handler below, after which self is null.
        auto executor = self->stream_.get_executor();
        asio::post(executor, [self = std::move(self), reply = std::move(reply), keepAlive,
                              version] { self->respond(reply, keepAlive, version); });
    });
}

// Runs on the I/O thread or on a worker. An exception from the router becomes a logged 500 reply,
// so it neither escapes into the pool nor leaves the client without an answer.
template <class Stream>
Reply HttpSession<Stream>::dispatch() {
    const auto& request = parser_->get();
    try {
        return server_.router().dispatch(methodOf(request.method()), target_,
                                         view(request[http::field::content_type]), request.body(),
                                         clientAddress_, cookiesOf(request, cookies_));
    } catch (const std::exception& error) {
        server_.log().problem(error.what());
        return Reply::error(500, "Internal Server Error");
    }
}

template <class Stream>
void HttpSession<Stream>::respond(const Reply& reply, bool keepAlive, unsigned version) {
    status_ = reply.status;
    // While the server stops, a reply closes its connection even if the client asked to keep it.
    const bool close = !keepAlive || server_.stopping();
    // Written into a member because async_write() only refers to the bytes, which must stay in
    // place until onWritten(); the reply itself may go sooner.
    ResponseText::write(responseText_, reply, !close, version);
    expireAfter(server_.options().readTimeout);
    asio::async_write(stream_, asio::buffer(responseText_),
                      [self = this->shared_from_this(), close](beast::error_code ec, std::size_t) {
                          self->onWritten(ec, close);
                      });
}

template <class Stream>
void HttpSession<Stream>::onWritten(beast::error_code ec, bool close) {
    this->expiresNever();
    // Counted from the moment the request was read, so it includes the wait for a worker and the
    // sending of the reply.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started_);
    server_.log().request(method_, target_, status_, elapsed);
    server_.metrics().request(target_, status_, elapsed);
    // Reported only after the reply was written or failed, so that stop() does not cut off replies
    // still being sent.
    if (counted_) {
        counted_ = false;
        server_.requestFinished();
    }
    if (ec || close) return shutdown();
    readNext();
}

template <class Stream>
void HttpSession<Stream>::shutdown() {
    if constexpr (kTls) {
        // The close notification, briefly: the connection ends with the session either way.
        expireAfter(kTlsShutdownTimeout);
        // The empty handler holds the session until the exchange ends or the sweep closes the
        // socket.
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
        beast::error_code ignored;
        // Ends the sending side only; the socket closes when the session is destroyed.
        stream_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

// The member templates are defined in this source file, so both kinds of session are instantiated
// here for the code that creates them.
template class HttpSession<ServerSocket>;
template class HttpSession<beast::ssl_stream<ServerSocket>>;
// The constructor is a template of its own, which instantiating the class does not cover; new
// stream arguments need another line here.
template PlainSession::HttpSession(HttpServer&, ConnectionGate::Slot, ConnectionSweep&,
                                   ServerSocket&&);
template TlsSession::HttpSession(HttpServer&, ConnectionGate::Slot, ConnectionSweep&,
                                 ServerSocket&&, asio::ssl::context&);

}  // namespace dd::backoffice
