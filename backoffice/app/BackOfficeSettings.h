#pragma once

#include <chrono>
#include <string>

#include "backoffice/core/PasswordHasher.h"
#include "backoffice/http/HttpServer.h"
#include "backoffice/roles/SignInLimiter.h"

namespace dd::backoffice {

// Everything the running back office can be told, with the defaults it runs with; the command
// line fills it in.
struct BackOfficeSettings {
    // The terminal version this build was made with: what sign-in expects by default.
    static std::string defaultAppVersion();

    HttpServer::Options http;
    std::string appVersion = defaultAppVersion();
    // Retailer calls need a sign-in from the same address within this window; 0 turns it off.
    std::chrono::hours sessionWindow{24};
    SignInLimiter::Policy signInLimits;
    // Cost of the decoy hash that unknown ids are checked against; match the stored hashes.
    PasswordHasher::Cost hashCost = PasswordHasher::interactive();
};

}  // namespace dd::backoffice
