#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dd::backoffice {

// The session cookie's text forms: its name (one per retailer, so that a client holding the
// sessions of several retailers sends each one's own), its Set-Cookie header, and finding it in
// a Cookie header. What a cookie admits is the session guard's.
class SessionCookie {
  public:
    static std::string name(std::string_view retailer);
    // Path=/ so that every role on the host gets it; HttpOnly, and Secure when served over TLS.
    static std::string setCookie(std::string_view retailer, std::string_view token, bool secure);
    // The value of the cookie called `name` in a Cookie header ("a=1; b=2").
    static std::optional<std::string_view> find(std::string_view cookies, std::string_view name);
};

}  // namespace dd::backoffice
