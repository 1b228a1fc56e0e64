/*
 * Checks the Transfer-Encoding fields of a request: none at all passes, and so does a single one
 * that reads chunked.
 */
#include "backoffice/http/StrictFraming.h"

#include <string_view>

namespace dd::backoffice {
namespace {

std::string_view trimmedValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded != lower[i]) return false;
    }
    return true;
}

}  // namespace

bool StrictFraming::accepted(const boost::beast::http::fields& headers) {
    namespace http = boost::beast::http;
    const auto [first, end] = headers.equal_range(http::field::transfer_encoding);
    if (first == end) return true;
    // Two separate fields are refused even when both say chunked.
    if (std::next(first) != end) return false;
    const auto value = first->value();
    // The whole value is compared after trimming, so " Chunked" passes while "gzip, chunked" fails
    // on its length. Content-Length is not looked at here.
    return equalsIgnoringCase(trimmedValue({value.data(), value.size()}), "chunked");
}

}  // namespace dd::backoffice
