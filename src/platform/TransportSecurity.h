#pragma once

#include <string>
#include <string_view>

namespace dd {

class Settings;

// How the terminal's HTTP client guards what it sends: the certificate authorities an https
// server must be signed by (verification is always on), and whether a password may travel in
// the clear. Over plain HTTP a password goes only to this machine (a loopback address), unless
// the setting allows every host.
struct TransportSecurity {
    // PEM file of the authorities to trust; empty: the system's certificate store.
    std::string caFile;
    bool plainPasswordsAllowed = false;

    // Keys "backoffice.caFile" and "backoffice.allowPlainHttpPasswords" ("on" allows).
    static TransportSecurity fromSettings(const Settings& settings);

    // Empty when a request carrying a password may go to `url`; otherwise why not (naming the
    // host, never the URL, whose query holds the password).
    std::string passwordRefusal(std::string_view url) const;
};

// localhost, 127.0.0.0/8 and ::1 (the URL form "[::1]" too).
bool isLoopbackHost(std::string_view host);

}  // namespace dd
