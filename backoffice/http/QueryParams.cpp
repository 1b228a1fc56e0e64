/*
 * Splits encoded text into pairs first and decodes each name and value afterwards, so an escaped
 * '&' or '=' stays data. One malformed escape fails the whole parse, and lookups scan the pairs in
 * order.
 */
#include "backoffice/http/QueryParams.h"

namespace dd::backoffice {
namespace {

// Returns -1 for a character that is no hex digit, which decode turns into a failure.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> QueryParams::decode(std::string_view text, Plus plus) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plus == Plus::Space) {
            out.push_back(' ');
            continue;
        }
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // Both digits must lie within the text: "%4" fails here, while "%41" goes on to give 4 *
        // 16 + 1 = 65, 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::optional<QueryParams> QueryParams::parse(std::string_view text, Plus plus) {
    QueryParams params;
    while (!text.empty()) {
        const auto end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Skips the gap in "a=1&&b=2" or after a final '&'.
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        auto name = decode(pair.substr(0, equals), plus);
        // A name without '=' gets an empty value; "a=b=c" gives "b=c".
        auto value = equals == std::string_view::npos ? std::optional<std::string>(std::string())
                                                      : decode(pair.substr(equals + 1), plus);
        if (!name || !value) return std::nullopt;
        params.pairs_.emplace_back(std::move(*name), std::move(*value));
    }
    return params;
}

std::optional<std::string_view> QueryParams::find(std::string_view name) const {
    for (const auto& [key, value] : pairs_) {
        // The view points into this object and must not outlive it.
        if (key == name) return std::string_view(value);
    }
    return std::nullopt;
}

std::string QueryParams::value(std::string_view name) const {
    return std::string(find(name).value_or(std::string_view()));
}

}  // namespace dd::backoffice
