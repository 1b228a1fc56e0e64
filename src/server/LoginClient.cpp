/*
 * Builds the sign-in URL from the given name and password and the login state's `imei` and `ram`.
 */
#include "server/LoginClient.h"

#include "server/GetRequest.h"

namespace dd {

ServerRequest loginClientRequest(const LoginState& login, const std::string& userName,
                                 const std::string& password) {
    GetRequest request(login.urlFour, "LoginClient/?username=");
    request.value(userName)
        .piece("&password=")
        .value(password)
        .piece("&IMEIno=")
        .value(login.imei)
        .piece("&mobiledesc=")
        .value(login.ram);
    // The true sets `carriesSecret`, which makes `callServer` skip logging the URL.
    return ServerRequest{request.build(), true};
}

}  // namespace dd
