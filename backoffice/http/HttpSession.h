#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "backoffice/http/ConnectionGate.h"
#include "backoffice/http/ConnectionSweep.h"
#include "backoffice/http/Reply.h"
#include "backoffice/http/ServerSocket.h"

namespace dd::backoffice {

class HttpServer;

// One client connection over Stream (plain TCP or TLS over it): reads requests one after
// another under the server's limits, has the router answer each (on the worker pool unless the
// endpoint runs inline), writes the reply and logs it. Its time-outs are kept by its thread's
// sweep. It lives as long as its pending operations hold it; routing and endpoint logic are
// others'.
template <class Stream>
class HttpSession : public ConnectionSweep::Watched,
                    public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    // `streamArgs` make the stream: the accepted socket, and the TLS context under TLS.
    template <class... StreamArgs>
    HttpSession(HttpServer& server, ConnectionGate::Slot slot, ConnectionSweep& sweep,
                StreamArgs&&... streamArgs);

    // Under TLS, after the handshake.
    void start();
    void expire() override;

  private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    static constexpr bool kTls = !std::is_same_v<Stream, ServerSocket>;

    ServerSocket& socket();
    void expireAfter(std::chrono::steady_clock::duration timeout);
    void readNext();
    void onRead(boost::beast::error_code ec);
    void handle();
    // The router's reply; a failure of the server answers 500 and is logged.
    Reply dispatch();
    void respond(const Reply& reply, bool keepAlive, unsigned version);
    void onWritten(boost::beast::error_code ec, bool close);
    void shutdown();

    Stream stream_;
    HttpServer& server_;
    ConnectionGate::Slot slot_;
    ConnectionSweep& sweep_;
    std::string clientAddress_;
    boost::beast::flat_buffer buffer_;
    // Holds the request being answered until its reply is written.
    std::optional<Parser> parser_;
    // The reply being written, whole, and its status for the log.
    std::string responseText_;
    unsigned status_ = 0;
    // Every Cookie line of the request as one, when it has several.
    std::string cookies_;

    // Of the request being answered, for the access log: views into the request, or "-".
    std::string_view method_;
    std::string_view target_;
    std::chrono::steady_clock::time_point started_;
    bool counted_ = false;
};

using PlainSession = HttpSession<ServerSocket>;
using TlsSession = HttpSession<boost::beast::ssl_stream<ServerSocket>>;

}  // namespace dd::backoffice
