#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "backoffice/core/PasswordHasher.h"
#include "backoffice/core/TimeZone.h"
#include "backoffice/draws/DrawEngine.h"
#include "backoffice/draws/DrawSchedule.h"
#include "backoffice/http/HttpServer.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/roles/SignInLimiter.h"

namespace dd::backoffice {

// Everything the running back office can be told, with the defaults it runs with; the command
// line fills it in.
struct BackOfficeSettings {
    // The terminal version this build was made with: what sign-in expects by default.
    static std::string defaultAppVersion();

    HttpServer::Options http;
    // The admin listener (/metrics) when set; 0 picks a free port.
    std::optional<unsigned short> adminPort;
    std::string adminBind = "127.0.0.1";
    // Requests are logged as JSON lines to this file instead of as text on the error stream.
    std::optional<std::string> logFile;
    std::string appVersion = defaultAppVersion();
    // Retailer calls need the cookie of a live session; a zero window turns the check off.
    SessionGuard::Policy sessions;
    SignInLimiter::Policy signInLimits;
    // Cost of the decoy hash that unknown ids are checked against; match the stored hashes.
    PasswordHasher::Cost hashCost = PasswordHasher::interactive();

    // Every game's draw period when set (tests, demonstrations); otherwise each game's own.
    std::optional<std::chrono::seconds> drawPeriod;
    DrawSchedule::Hours openingHours;
    DrawEngine::Options draws;
    // The draw scheduler looks at the clock at least this often (wall time); a clock file, which
    // a test moves in jumps, wants it often.
    std::chrono::milliseconds drawLookAgain = std::chrono::seconds(1);
    // Local time of draws and of every time shown in replies.
    TimeZone zone = TimeZone::system();
};

}  // namespace dd::backoffice
