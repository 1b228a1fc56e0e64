/*
 * Runs a sign-in from the limiter through the password check to an open session. Each early return
 * leaves the limiter in the state that fits its verdict: a wrong password stays counted, a right
 * one is taken back. The cookie value comes from the session guard and travels out in the outcome.
 */
#include "backoffice/roles/SignInService.h"

#include <sodium.h>

namespace dd::backoffice {
namespace {

// The explicit length keeps zero bytes inside the random text.
std::string randomText() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

SignInService::SignInService(Storage& storage, SignInLimiter& limiter, SessionGuard& guard,
                             const Clock& clock, PasswordHasher::Cost decoyCost, Metrics* metrics)
    : storage_(storage),
      limiter_(limiter),
      guard_(guard),
      metrics_(metrics),
      clock_(clock),
      decoyHash_(PasswordHasher(decoyCost).hash(randomText())) {}

SignInService::Outcome SignInService::signIn(const Attempt& attempt) {
    const auto now = clock_.now();
    if (!limiter_.admit(attempt.retailer, attempt.address, now)) {
        return {Verdict::RateLimited, {}, 0, {}};
    }
    const auto retailer = storage_.findRetailer(attempt.retailer);
    // The hash is verified even for an unknown id, which keeps the cost equal. The test below
    // still checks the retailer itself, so a match with the decoy could never sign anyone in.
    const bool passwordMatches =
        PasswordHasher::verify(retailer ? retailer->passwordHash : decoyHash_, attempt.password);
    if (!retailer || !passwordMatches) {
        if (metrics_) metrics_->signInFailed();
        return {Verdict::Refused, {}, 0, {}};
    }
    // Inactivity is revealed only to a caller who knew the password. The attempt is taken back,
    // but earlier failures of this id and address are not cleared.
    if (!retailer->active) {
        limiter_.passwordMatched(attempt.retailer, attempt.address);
        return {Verdict::Inactive, {}, 0, {}};
    }
    limiter_.signedIn(attempt.retailer, attempt.address);
    storage_.recordSignIn({retailer->id, std::string(attempt.address), std::string(attempt.device),
                           std::string(attempt.memoryMb), now});
    std::string token = guard_.open(retailer->id, attempt.device, attempt.address);
    return {Verdict::Accepted, *retailer, storage_.balance(retailer->id).value_or(0),
            std::move(token)};
}

const char* SignInService::message(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return "Login Successful";
        case Verdict::Refused:
            return "Invalid User ID or Password";
        case Verdict::Inactive:
            return "Account Inactive";
        case Verdict::RateLimited:
            return "Too many failed attempts. Try again later.";
    }
    return "";
}

}  // namespace dd::backoffice
