// The request reader as a connection runs it: Beast's parser under the server's limits, then
// the framing check and the router over every role's endpoints.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "backoffice/http/Router.h"
#include "backoffice/http/StrictFraming.h"

namespace {

// Built on the first call and kept for all later inputs, so an input costs only its own parsing
// and dispatch. Every role gets one GET endpoint, `Echo`.
const dd::backoffice::Router& router() {
    static const dd::backoffice::Router instance = [] {
        dd::backoffice::Router built;
        for (const auto& role : dd::backoffice::Role::all()) {
            built.add(role.id(), dd::backoffice::Router::Method::Get, "Echo",
                      [](const dd::backoffice::RoleRequest& request) {
                          // The count depends on both the query and the form fields, so the
                          // handler touches what was parsed from each.
                          return dd::backoffice::Reply::json(
                              {{"n", request.query.size() + request.form.size()}});
                      });
        }
        return built;
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.body_limit(64 * 1024);
    parser.header_limit(8 * 1024);
    // Eager parsing lets one `put` go on from the headers into the body.
    parser.eager(true);
    boost::beast::error_code ec;
    std::size_t used = 0;
    // `put` returns the bytes it consumed. The whole input is already here, so `need_more` means
    // it is cut short; the zero check keeps the loop from spinning without progress.
    while (used < size && !parser.is_done()) {
        const auto n = parser.put(boost::asio::buffer(data + used, size - used), ec);
        if (ec == http::error::need_more) break;
        if (ec) return 0;
        if (n == 0) break;
        used += n;
    }
    if (!parser.is_done()) return 0;
    const auto& request = parser.get();
    if (!dd::backoffice::StrictFraming::accepted(request)) return 0;
    // Both are views into the request that the parser owns, valid while `parser` lives. A request
    // with no Content-Type gives an empty view.
    const auto target = request.target();
    const auto type = request[http::field::content_type];
    // POST is passed as Post and every other verb as Get.
    router().dispatch(request.method() == http::verb::post ? dd::backoffice::Router::Method::Post
                                                           : dd::backoffice::Router::Method::Get,
                      {target.data(), target.size()}, {type.data(), type.size()}, request.body(),
                      "127.0.0.1", "");
    return 0;
}
