#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace dd::backoffice {

// What an endpoint answers: a status, a JSON body and any header of its own (a session
// cookie). Framing, the other headers and keep-alive are the server's.
struct Reply {
    unsigned status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply json(const nlohmann::ordered_json& value, unsigned status = 200) {
        return Reply{status, value.dump(), {}};
    }
    static Reply error(unsigned status, const char* message) {
        return json(nlohmann::ordered_json{{"Message", message}}, status);
    }
};

}  // namespace dd::backoffice
