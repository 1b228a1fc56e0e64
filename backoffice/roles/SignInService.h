#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backoffice/core/Clock.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/roles/SessionGuard.h"
#include "backoffice/roles/SignInLimiter.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// Decides a sign-in: rate limit first, then the password, then the active flag; a successful
// one records the device and opens the retailer's session. An unknown id and a wrong password
// cost the same time and give the same verdict, so ids cannot be probed. Shaping the reply is
// the endpoint's.
class SignInService {
  public:
    struct Attempt {
        std::string_view retailer;
        std::string_view password;
        std::string_view device;
        std::string_view memoryMb;
        std::string_view address;
    };

    enum class Verdict { Accepted, Refused, Inactive, RateLimited };

    struct Outcome {
        Verdict verdict = Verdict::Refused;
        Storage::Retailer retailer;
        std::int64_t balance = 0;
        // The new session's cookie value, when accepted.
        std::string sessionToken;
    };

    // `decoyCost` should match the cost of stored hashes: unknown ids are checked against a
    // decoy hash of that cost.
    // Failures are counted into `metrics` when given.
    SignInService(Storage& storage, SignInLimiter& limiter, SessionGuard& guard, const Clock& clock,
                  PasswordHasher::Cost decoyCost, Metrics* metrics = nullptr);

    Outcome signIn(const Attempt& attempt);
    static const char* message(Verdict verdict);

  private:
    Storage& storage_;
    SignInLimiter& limiter_;
    SessionGuard& guard_;
    Metrics* metrics_;
    const Clock& clock_;
    std::string decoyHash_;
};

}  // namespace dd::backoffice
