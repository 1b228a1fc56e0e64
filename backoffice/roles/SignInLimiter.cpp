/*
 * Decides whether a sign-in attempt must wait, using failure counts kept in storage. admit hands
 * storage a callback that judges the counts it has read; after a right password the caller reports
 * back through passwordMatched or signedIn, but not both, since signedIn already includes the
 * first.
 */
#include "backoffice/roles/SignInLimiter.h"

namespace dd::backoffice {

SignInLimiter::SignInLimiter(SessionStorage& storage, Policy policy)
    : storage_(storage), policy_(policy) {}

bool SignInLimiter::admit(std::string_view retailer, std::string_view address,
                          Clock::TimePoint now) {
    return storage_.countSignInAttempt(
        retailer, address, now, now - policy_.forgetAfter,
        [&](const SessionStorage::FailureCounts& counts) { return blocked(counts, now); });
}

void SignInLimiter::passwordMatched(std::string_view retailer, std::string_view address) {
    storage_.takeBackSignInAttempt(retailer, address);
}

void SignInLimiter::signedIn(std::string_view retailer, std::string_view address) {
    passwordMatched(retailer, address);
    storage_.clearSignInFailures(retailer, address);
}

bool SignInLimiter::blocked(const SessionStorage::FailureCounts& counts,
                            Clock::TimePoint now) const {
    if (waiting(counts.pair, policy_.freePairFailures, now)) return true;
    if (waiting(counts.address, policy_.freeAddressFailures, now)) return true;
    return counts.pair.count > 0 && waiting(counts.retailer, policy_.freeRetailerFailures, now);
}

bool SignInLimiter::waiting(const SessionStorage::Failures& failures, std::int64_t free,
                            Clock::TimePoint now) const {
    if (failures.count <= free) return false;
    auto wait = policy_.firstWait;
    // With 3 free failures and a first wait of 1 second, the fourth failure asks for 1 second, the
    // sixth for 4 and the fourteenth for the ceiling of 900. Stopping at the ceiling also keeps a
    // large count from overflowing the wait.
    for (std::int64_t doubling = failures.count - free - 1;
         doubling > 0 && wait < policy_.longestWait; --doubling) {
        wait *= 2;
    }
    return now < failures.last + std::min(wait, policy_.longestWait);
}

}  // namespace dd::backoffice
