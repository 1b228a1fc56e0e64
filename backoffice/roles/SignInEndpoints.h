#pragma once

#include <string>

#include "backoffice/http/Router.h"
#include "backoffice/roles/SignInService.h"

namespace dd::backoffice {

// The sign-in call of the Card-16 role (`LoginClient`): reads the query, asks the sign-in
// service, and answers the enveloped `LoginClient_Result` row, refusals included (HTTP 200,
// `Status` false, neutral fields); an accepted one sets the session cookie.
class SignInEndpoints {
  public:
    // `secureCookie` marks the cookie for HTTPS only (when the server speaks TLS).
    SignInEndpoints(SignInService& service, std::string appVersion, bool secureCookie);

    void install(Router& router);
    Reply loginClient(const RoleRequest& request);

  private:
    SignInService& service_;
    std::string appVersion_;
    bool secureCookie_;
};

}  // namespace dd::backoffice
