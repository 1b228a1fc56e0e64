/*
 * Speaks HTTP over one socket that the constructor binds and connects. A request built by get or
 * post takes on the stored cookies, is written whole, and is followed by reading exactly one
 * response, whose cookies are stored for the next request. Since each call waits for its answer,
 * requests never overlap on the connection. The static functions only build encoded targets and
 * don't touch the connection.
 */
#include "TestHttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>

namespace dd::backoffice::test {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

TestHttpClient::TestHttpClient(unsigned short port, const std::string& from)
    : stream_(io_), port_(port) {
    // Opening and binding by hand fixes the source address, which connecting alone would leave to
    // the system. Port 0 asks for any free local port.
    auto& socket = stream_.socket();
    socket.open(asio::ip::tcp::v4());
    socket.bind(asio::ip::tcp::endpoint(asio::ip::make_address(from), 0));
    stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // Small requests go out at once instead of being held back to be joined with later data.
    stream_.socket().set_option(asio::ip::tcp::no_delay(true));
}

TestHttpClient::~TestHttpClient() {
    // The server may already have closed the connection; the error is dropped because a destructor
    // must not throw.
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

TestHttpClient::Response TestHttpClient::get(const std::string& target) {
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(true);
    sendCookies(request);
    http::write(stream_, request);
    return readResponse();
}

TestHttpClient::Response TestHttpClient::post(const std::string& target,
                                              const std::string& contentType,
                                              const std::string& body) {
    http::request<http::string_body> request(http::verb::post, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, contentType);
    request.keep_alive(true);
    sendCookies(request);
    request.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    http::write(stream_, request);
    return readResponse();
}

TestHttpClient::Response TestHttpClient::raw(const std::string& raw) {
    // The bytes must be such that the server answers or closes; otherwise the read that follows
    // blocks.
    asio::write(stream_.socket(), asio::buffer(raw));
    return readResponse();
}

template <class Request>
void TestHttpClient::sendCookies(Request& request) const {
    // Cookies are joined in the map's name order: a=1 and b=2 go out as "a=1; b=2". With none
    // stored, the header is left out.
    std::string header;
    for (const auto& [name, value] : cookies_) {
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    if (!header.empty()) request.set(http::field::cookie, header);
}

TestHttpClient::Response TestHttpClient::readResponse() {
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream_, buffer, response);
    const auto [first, end] = response.equal_range(http::field::set_cookie);
    // Only the part before the first semicolon is kept: "sid=abc; Path=/" stores sid as abc.
    // Attributes such as an expiry have no effect, and a later cookie of the same name replaces
    // the earlier one.
    for (auto line = first; line != end; ++line) {
        const std::string text(line->value());
        const std::string pair = text.substr(0, text.find(';'));
        const auto equals = pair.find('=');
        if (equals != std::string::npos) cookies_[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    return {response.result_int(), std::string(response[http::field::content_type]),
            response.body(), response.keep_alive(), std::string(response[http::field::set_cookie])};
}

std::string TestHttpClient::encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // A plain char may be negative, which isalnum doesn't allow and which would index outside
        // kHex. A space, 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
    return out;
}

std::string TestHttpClient::signInTarget(std::string_view role, std::string_view id,
                                         std::string_view password, std::string_view device,
                                         std::string_view memoryMb) {
    // The role goes into the path unencoded; the query values are encoded, so an & or = inside a
    // password can't split the query.
    return "/" + std::string(role) + "/Home/LoginClient/?username=" + encode(id) +
           "&password=" + encode(password) + "&IMEIno=" + encode(device) +
           "&mobiledesc=" + encode(memoryMb);
}

std::string TestHttpClient::balanceTarget(std::string_view role, std::string_view id) {
    return "/" + std::string(role) + "/Home/GetSP_GET_POINT_BALANCE/?username=" + encode(id);
}

}  // namespace dd::backoffice::test
