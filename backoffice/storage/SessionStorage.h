#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dd::backoffice {

// Live sessions and failed sign-in counts, kept in the database so that they hold across a
// restart and across processes that share it. What a session admits and when a sign-in is
// slowed down are the callers' decisions.
class SessionStorage {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // A retailer's one live session. Only a hash of its cookie is kept.
    struct Session {
        std::string retailer;
        std::string tokenHash;
        std::string device;
        std::string address;
        TimePoint signedIn;
        TimePoint lastSeen;
    };

    // Failed sign-ins of one key since its count last started.
    struct Failures {
        std::int64_t count = 0;
        TimePoint last{};
    };
    // The three keys an attempt is counted under.
    struct FailureCounts {
        Failures pair;  // this id from this address
        Failures address;
        Failures retailer;
    };

    virtual ~SessionStorage() = default;

    // Replaces the retailer's session, so that the one before ends.
    virtual void openSession(const Session& session) = 0;
    virtual std::optional<Session> findSession(std::string_view retailer) = 0;
    // Moves the last use of the session with this hash; another session is left alone. A
    // database that takes no writes leaves it as it was (the failure goes to the faults).
    virtual void touchSession(std::string_view retailer, std::string_view tokenHash,
                              TimePoint at) = 0;
    virtual void endSession(std::string_view retailer) = 0;

    // A count whose last failure is older than `forgetBefore` reads as none.
    virtual FailureCounts signInFailures(std::string_view retailer, std::string_view address,
                                         TimePoint forgetBefore) = 0;
    // Adds one failure under each of the three keys, in one transaction; a count older than
    // `forgetBefore` starts again, and stale counts of other keys are dropped.
    virtual void recordSignInFailure(std::string_view retailer, std::string_view address,
                                     TimePoint at, TimePoint forgetBefore) = 0;
    // Clears only the count of this id from this address.
    virtual void clearSignInFailures(std::string_view retailer, std::string_view address) = 0;
};

}  // namespace dd::backoffice
