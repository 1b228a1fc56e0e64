#pragma once

#include <string>

namespace dd {

class Settings;

// The base URLs of the eight servers. Each ends in the path separator the protocol's paths are
// appended to. They come from settings: "backoffice" names one back office serving every role
// under its own prefix, and "url.<role>" overrides a single base.
struct ServerBases {
    std::string card16;
    std::string horse;
    std::string football;
    std::string account;
    std::string vorla;
    std::string hockey;
    std::string admin;
    std::string results;

    static constexpr const char* kDefaultBackOffice = "http://127.0.0.1:8470";
    static ServerBases forBackOffice(std::string root);
    static ServerBases fromSettings(const Settings& settings);
};

}  // namespace dd
