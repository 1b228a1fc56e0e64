#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "server/ServerCall.h"

namespace dd {

// One row of the sign-in reply; field names are the server's JSON keys.
struct LoginClientRow {
    bool Status = false;
    float BALANCE_POINTS = 0.f;
    float recievedPoints = 0.f;
    float sentPoints = 0.f;
    std::string parentid;
    std::string Message;
    std::string ISACTIVE;
    std::string AgentID;
    std::string version;
    std::string CustomerName;
    std::string CustomerID;

    static constexpr auto fields() {
        using R = LoginClientRow;
        return std::tuple{field("Status", &R::Status),
                          field("BALANCE_POINTS", &R::BALANCE_POINTS),
                          field("recievedPoints", &R::recievedPoints),
                          field("sentPoints", &R::sentPoints),
                          field("parentid", &R::parentid),
                          field("Message", &R::Message),
                          field("ISACTIVE", &R::ISACTIVE),
                          field("AgentID", &R::AgentID),
                          field("version", &R::version),
                          field("CustomerName", &R::CustomerName),
                          field("CustomerID", &R::CustomerID)};
    }
};

// The enveloped sign-in reply.
struct LoginClientReply {
    std::vector<LoginClientRow> LoginClient_Result;

    static constexpr auto fields() {
        return std::tuple{field("LoginClient_Result", &LoginClientReply::LoginClient_Result)};
    }
};

// The sign-in request to the server at `urlFour`; it carries the password, so it is never
// logged.
ServerRequest loginClientRequest(const LoginState& login, const std::string& userName,
                                 const std::string& password);

}  // namespace dd
