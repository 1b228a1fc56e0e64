#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "backoffice/http/ConnectionGate.h"
#include "backoffice/http/Reply.h"

namespace dd::backoffice {

class HttpServer;

// One client connection over Stream (plain TCP or TLS over it): reads requests one after
// another under the server's limits, has the router answer each on the worker pool, writes the
// reply and logs it. It lives as long as its pending operations hold it; routing and endpoint
// logic are others'.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    // `streamArgs` make the stream: the accepted socket, and the TLS context under TLS.
    template <class... StreamArgs>
    HttpSession(HttpServer& server, ConnectionGate::Slot slot, StreamArgs&&... streamArgs);

    // Under TLS, after the handshake.
    void start();

  private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;

    static constexpr bool kTls = !std::is_same_v<Stream, boost::beast::tcp_stream>;

    boost::beast::tcp_stream& transport();
    void readNext();
    void onRead(boost::beast::error_code ec);
    void handle(Request request);
    // The router's reply; a failure of the server answers 500 and is logged.
    Reply dispatch(const Request& request);
    void respond(const Reply& reply, bool keepAlive, unsigned version);
    void onWritten(boost::beast::error_code ec, bool close);
    void shutdown();

    Stream stream_;
    HttpServer& server_;
    ConnectionGate::Slot slot_;
    std::string clientAddress_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;

    // Of the request being answered, for the access log.
    std::string method_;
    std::string target_;
    std::chrono::steady_clock::time_point started_;
    bool counted_ = false;
};

using PlainSession = HttpSession<boost::beast::tcp_stream>;
using TlsSession = HttpSession<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

}  // namespace dd::backoffice
