#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace dd::backoffice {

// What an endpoint answers: a status and a JSON body. Framing, headers and keep-alive are the
// server's.
struct Reply {
    unsigned status = 200;
    std::string body;

    static Reply json(const nlohmann::ordered_json& value, unsigned status = 200) {
        return Reply{status, value.dump()};
    }
    static Reply error(unsigned status, const char* message) {
        return json(nlohmann::ordered_json{{"Message", message}}, status);
    }
};

}  // namespace dd::backoffice
