#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <map>
#include <string>
#include <string_view>

namespace dd::backoffice::test {

// A blocking HTTP/1.1 client on one keep-alive connection to 127.0.0.1; it never reconnects,
// so a server that drops the connection shows up as an exception. Like the terminal, it keeps
// the cookies the server sets and sends them all back (raw requests excepted).
class TestHttpClient {
  public:
    struct Response {
        unsigned status = 0;
        std::string contentType;
        std::string body;
        bool keepAlive = false;
        std::string setCookie;  // the first Set-Cookie header, whole
    };

    // `from` is the client's own loopback address (any of 127.0.0.0/8), so that tests can stand
    // for clients at different addresses.
    explicit TestHttpClient(unsigned short port, const std::string& from = "127.0.0.1");
    ~TestHttpClient();

    Response get(const std::string& target);
    Response post(const std::string& target, const std::string& contentType,
                  const std::string& body);
    // Sends `raw` as is and reads one response (for malformed and oversized requests).
    Response raw(const std::string& raw);

    unsigned short port() const { return port_; }
    // Name to value, as the server set them.
    std::map<std::string, std::string>& cookies() { return cookies_; }

    // Percent-encodes a query value as the terminal does: unreserved bytes stay.
    static std::string encode(std::string_view value);
    static std::string signInTarget(std::string_view role, std::string_view id,
                                    std::string_view password, std::string_view device = "dev-1",
                                    std::string_view memoryMb = "4096");
    static std::string balanceTarget(std::string_view role, std::string_view id);

  private:
    Response readResponse();
    template <class Request>
    void sendCookies(Request& request) const;

    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
    std::map<std::string, std::string> cookies_;
    unsigned short port_;
};

}  // namespace dd::backoffice::test
