#include "backoffice/http/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "backoffice/http/HttpServer.h"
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

std::string addressOf(const asio::ip::tcp::socket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    if (ec) return {};
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

// Every Cookie line of the request as one header, as a client sending several lines means it.
std::string cookiesOf(const http::fields& headers) {
    std::string cookies;
    const auto [first, end] = headers.equal_range(http::field::cookie);
    for (auto line = first; line != end; ++line) {
        if (!cookies.empty()) cookies += "; ";
        cookies += view(line->value());
    }
    return cookies;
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

template <class Stream>
template <class... StreamArgs>
HttpSession<Stream>::HttpSession(HttpServer& server, ConnectionGate::Slot slot,
                                 StreamArgs&&... streamArgs)
    : stream_(std::forward<StreamArgs>(streamArgs)...), server_(server), slot_(std::move(slot)) {
    clientAddress_ = addressOf(transport().socket());
}

template <class Stream>
beast::tcp_stream& HttpSession<Stream>::transport() {
    return beast::get_lowest_layer(stream_);
}

template <class Stream>
void HttpSession<Stream>::start() {
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
        if constexpr (kTls) {
            // A client that never finishes the handshake holds its place no longer than an idle
            // one would.
            self->transport().expires_after(self->server_.options().readTimeout);
            self->stream_.async_handshake(asio::ssl::stream_base::server,
                                          [self](beast::error_code ec) {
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
    parser_.emplace();
    parser_->body_limit(server_.options().bodyLimit);
    parser_->header_limit(static_cast<std::uint32_t>(server_.options().headerLimit));
    transport().expires_after(server_.options().readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

template <class Stream>
void HttpSession<Stream>::onRead(beast::error_code ec) {
    if (ec == http::error::end_of_stream) return shutdown();
    if (ec == beast::error::timeout) return;
    if (ec) {
        if (ec.category() != http::make_error_code(http::error::bad_target).category()) return;
        // A malformed or oversized request: answer once, then drop the connection.
        method_ = "-";
        target_ = "-";
        started_ = std::chrono::steady_clock::now();
        const unsigned status = ec == http::error::body_limit     ? 413
                                : ec == http::error::header_limit ? 431
                                                                  : 400;
        return respond(Reply::error(status, status == 400 ? "Bad Request" : "Request Too Large"),
                       false, 11);
    }
    handle(parser_->release());
}

template <class Stream>
void HttpSession<Stream>::handle(Request request) {
    method_ = std::string(request.method_string());
    target_ = std::string(request.target());
    started_ = std::chrono::steady_clock::now();
    if (!StrictFraming::accepted(request)) {
        return respond(Reply::error(400, "Bad Request"), false, request.version());
    }
    counted_ = true;
    server_.requestStarted();
    if (server_.router().runsInline(view(request.target()))) {
        return respond(dispatch(request), request.keep_alive(), request.version());
    }
    asio::post(server_.workers(), [self = this->shared_from_this(), request = std::move(request)] {
        Reply reply = self->dispatch(request);
        const bool keepAlive = request.keep_alive();
        const unsigned version = request.version();
        asio::post(self->stream_.get_executor(),
                   [self, reply = std::move(reply), keepAlive, version] {
                       self->respond(reply, keepAlive, version);
                   });
    });
}

template <class Stream>
Reply HttpSession<Stream>::dispatch(const Request& request) {
    try {
        return server_.router().dispatch(methodOf(request.method()), view(request.target()),
                                         view(request[http::field::content_type]), request.body(),
                                         clientAddress_, cookiesOf(request));
    } catch (const std::exception& error) {
        server_.log().problem(error.what());
        return Reply::error(500, "Internal Server Error");
    }
}

template <class Stream>
void HttpSession<Stream>::respond(const Reply& reply, bool keepAlive, unsigned version) {
    response_ = {};
    response_.version(version);
    response_.result(reply.status);
    response_.set(http::field::content_type, "application/json; charset=utf-8");
    for (const auto& [name, value] : reply.headers) response_.insert(name, value);
    response_.keep_alive(keepAlive && !server_.stopping());
    response_.body() = reply.body;
    response_.prepare_payload();
    transport().expires_after(server_.options().readTimeout);
    const bool close = !response_.keep_alive();
    http::async_write(stream_, response_,
                      [self = this->shared_from_this(), close](beast::error_code ec, std::size_t) {
                          self->onWritten(ec, close);
                      });
}

template <class Stream>
void HttpSession<Stream>::onWritten(beast::error_code ec, bool close) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started_);
    server_.log().request(method_, target_, response_.result_int(), elapsed);
    server_.metrics().request(target_, response_.result_int(), elapsed);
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
        transport().expires_after(kTlsShutdownTimeout);
        stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }
}

template class HttpSession<beast::tcp_stream>;
template class HttpSession<beast::ssl_stream<beast::tcp_stream>>;
template PlainSession::HttpSession(HttpServer&, ConnectionGate::Slot, asio::ip::tcp::socket&&);
template TlsSession::HttpSession(HttpServer&, ConnectionGate::Slot, asio::ip::tcp::socket&&,
                                 asio::ssl::context&);

}  // namespace dd::backoffice
