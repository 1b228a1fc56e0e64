/*
 * Builds and reads the text of session cookies without keeping any state. setCookie takes its name
 * from name(), and a caller of find must pass a name built the same way, or the cookie is not
 * recognised.
 */
#include "backoffice/roles/SessionCookie.h"

namespace dd::backoffice {
namespace {

constexpr std::string_view kPrefix = "ddsession-";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string SessionCookie::name(std::string_view retailer) {
    // Ids may hold any byte but control characters; a cookie name must be a plain token.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(kPrefix);
    for (const char c : retailer) {
        // The cast keeps bytes from 0x80 up from turning into negative table indexes where char is
        // signed. Each byte gives two digits, so "A1" becomes "ddsession-4131" and different ids
        // cannot share a name.
        const auto byte = static_cast<unsigned char>(c);
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 0x0f]);
    }
    return name;
}

std::string SessionCookie::setCookie(std::string_view retailer, std::string_view token,
                                     bool secure) {
    std::string header =
        name(retailer) + "=" + std::string(token) + "; Path=/; HttpOnly; SameSite=Strict";
    if (secure) header += "; Secure";
    return header;
}

std::optional<std::string_view> SessionCookie::find(std::string_view cookies,
                                                    std::string_view name) {
    while (!cookies.empty()) {
        const auto end = cookies.find(';');
        const std::string_view pair = trimmed(cookies.substr(0, end));
        const auto equals = pair.find('=');
        // The first match wins, and only the first equals sign splits the pair, so a value may
        // contain others. The returned view points into `cookies`, which must outlive it.
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return trimmed(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        cookies.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace dd::backoffice
