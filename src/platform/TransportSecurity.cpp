/*
 * Decides whether a password may travel to a URL and reads the settings that bear on it.
 * passwordRefusal has libcurl split the URL, then lets it pass for https, for the setting or for a
 * loopback host; a URL that does not parse is refused. The host is judged by its text alone,
 * without a name lookup.
 */
#include "platform/TransportSecurity.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <array>
#include <memory>

#include "platform/Settings.h"

namespace dd {
namespace {

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Scheme and host as libcurl, which sends the request, reads them.
bool partsOf(std::string_view url, UrlParts& parts) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    // With flags 0 libcurl does not guess a scheme, so "host/path" fails here.
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const auto part = [&](CURLUPart which, std::string& into) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), which, &text, 0) != CURLUE_OK) return false;
        into = text;
        // libcurl allocates the text, so it is copied first and then released with curl_free.
        curl_free(text);
        return true;
    };
    return part(CURLUPART_SCHEME, parts.scheme) && part(CURLUPART_HOST, parts.host);
}

}  // namespace

TransportSecurity TransportSecurity::fromSettings(const Settings& settings) {
    TransportSecurity security;
    security.caFile = settings.get("backoffice.caFile");
    // Only the exact text "on" allows it; "ON" or "true" does not.
    security.plainPasswordsAllowed = settings.get("backoffice.allowPlainHttpPasswords") == "on";
    return security;
}

std::string TransportSecurity::passwordRefusal(std::string_view url) const {
    UrlParts parts;
    if (!partsOf(url, parts)) return "password not sent: the server address is not a valid URL";
    if (parts.scheme == "https" || plainPasswordsAllowed || isLoopbackHost(parts.host)) return {};
    return "password not sent over plain HTTP to " + parts.host +
           " (use an https address, or set backoffice.allowPlainHttpPasswords = on)";
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string text(host);
    std::array<unsigned char, 16> address{};
    if (inet_pton(AF_INET, text.c_str(), address.data()) == 1) return address[0] == 127;
    if (inet_pton(AF_INET6, text.c_str(), address.data()) == 1) {
        static constexpr std::array<unsigned char, 16> kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                     0, 0, 0, 0, 0, 0, 0, 1};
        return address == kLoopback6;
    }
    return false;
}

}  // namespace dd
