#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

    // Counts a sign-in attempt as a failure under each of the three keys, unless `refuse` says
    // no on the counts so far: the read and the count are one transaction, so attempts at the
    // same instant each see the others. A count whose last failure is older than
    // `forgetBefore` reads as none and starts again; stale counts of other keys are dropped.
    // False when refused (nothing counted).
    virtual bool countSignInAttempt(std::string_view retailer, std::string_view address,
                                    TimePoint at, TimePoint forgetBefore,
                                    const std::function<bool(const FailureCounts&)>& refuse) = 0;
    // Takes one counted failure back under each of the three keys (the attempt's password was
    // right); the time of the last failure stays.
    virtual void takeBackSignInAttempt(std::string_view retailer, std::string_view address) = 0;
    // Clears only the count of this id from this address.
    virtual void clearSignInFailures(std::string_view retailer, std::string_view address) = 0;
};

}  // namespace dd::backoffice
