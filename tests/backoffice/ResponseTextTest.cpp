/*
 * Compares ResponseText::write with Boost.Beast, byte for byte, over replies that differ in
 * status, headers, body size, HTTP version and keep-alive. libraryText builds the expected text
 * from the same Reply, so a change to the fixed headers or their order has to be made in both
 * places.
 */
#include "backoffice/http/ResponseText.h"

#include <gtest/gtest.h>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <sstream>

namespace dd::backoffice {
namespace {

namespace http = boost::beast::http;

// The response as the HTTP library writes it when given the same reply.
std::string libraryText(const Reply& reply, bool keepAlive, unsigned version) {
    http::response<http::string_body> response;
    response.version(version);
    response.result(reply.status);
    response.set(http::field::content_type, "application/json; charset=utf-8");
    // insert, not set: set would replace the first Set-Cookie with the second, and the two-header
    // case needs both lines.
    for (const auto& [name, value] : reply.headers) response.insert(name, value);
    // Depends on the version set above: HTTP/1.1 names only close in a Connection header, HTTP/1.0
    // only keep-alive.
    response.keep_alive(keepAlive);
    response.body() = reply.body;
    // Takes Content-Length from the body, so it has to follow the body's assignment.
    response.prepare_payload();
    std::ostringstream out;
    out << response;
    return out.str();
}

// Terminals and their HTTP stacks read these bytes: they stay what the server always sent.
TEST(ResponseTextTest, EveryReplyIsWrittenByteForByteAsTheHttpLibraryWritesIt) {
    const Reply cookie{200, R"([{"Status":true}])", {{"Set-Cookie", "s=abc; HttpOnly; Path=/"}}};
    const Reply twoHeaders{200, "[]", {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}};
    struct Case {
        Reply reply;
        bool keepAlive;
        unsigned version;
    };
    const Case cases[] = {
        {Reply::json(nlohmann::ordered_json::array({{{"BALANCE_POINTS", 10000}}})), true, 11},
        {cookie, true, 11},
        {cookie, false, 11},
        {twoHeaders, true, 10},
        {Reply::error(400, "Bad Request"), false, 11},
        {Reply::error(404, "Not Found"), true, 10},
        {Reply::error(404, "Not Found"), false, 10},
        {Reply::error(405, "Method Not Allowed"), true, 11},
        {Reply::error(413, "Request Too Large"), false, 11},
        {Reply::error(431, "Request Too Large"), false, 11},
        {Reply::error(500, "Internal Server Error"), true, 11},
        {Reply{200, "", {}}, true, 11},
        {Reply{200, std::string(70000, 'x'), {}}, true, 11},
    };
    // Shared by the cases without being cleared, so write must replace what the previous reply
    // left; appending would fail from the second case on.
    std::string text;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reply.status) + " HTTP/" + std::to_string(c.version) +
                     (c.keepAlive ? " keep-alive" : " close"));
        ResponseText::write(text, c.reply, c.keepAlive, c.version);
        EXPECT_EQ(text, libraryText(c.reply, c.keepAlive, c.version));
    }
}

}  // namespace
}  // namespace dd::backoffice
