#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "backoffice/core/Clock.h"
#include "backoffice/storage/SessionStorage.h"

namespace dd::backoffice {

// Slows the guessing of passwords without locking anybody out. Failed sign-ins are counted per
// id and address, per address and per id, in the database (so a restart forgets nothing). Past
// a few free failures, each count asks for a wait after its last failure that doubles with
// every further failure, up to a ceiling; an attempt inside a wait is refused without looking
// at its password. The per-id wait holds only where this id has failed from this address:
// an id attacked from many addresses is slowed for all of them, while its owner with the right
// password from a clean address still gets in. A success clears only its own (id, address)
// count, so an account of one's own buys no guesses at others. Counts are forgotten an hour
// (a setting) after their last failure. An attempt is counted as failed before its password is
// checked, in the same transaction as the look at the counts, so that guesses sent at the same
// instant cannot all pass the look before any is counted; a right password takes its count
// back. It keeps no passwords: the sign-in service asks and reports.
class SignInLimiter {
  public:
    struct Policy {
        std::int64_t freePairFailures = 3;
        std::int64_t freeAddressFailures = 20;
        std::int64_t freeRetailerFailures = 10;
        std::chrono::seconds firstWait{1};
        std::chrono::seconds longestWait{900};
        std::chrono::seconds forgetAfter{3600};
    };

    SignInLimiter(SessionStorage& storage, Policy policy);

    // False: a wait holds, refuse the attempt without checking its password. True: go on and
    // check it; the attempt already counts as a failure.
    bool admit(std::string_view retailer, std::string_view address, Clock::TimePoint now);
    // The admitted attempt's password was right: its failure is taken back.
    void passwordMatched(std::string_view retailer, std::string_view address);
    // ... and it signed in: its (id, address) count is cleared too.
    void signedIn(std::string_view retailer, std::string_view address);

  private:
    bool blocked(const SessionStorage::FailureCounts& counts, Clock::TimePoint now) const;
    // Whether a count past its free failures still asks for a wait at `now`.
    bool waiting(const SessionStorage::Failures& failures, std::int64_t free,
                 Clock::TimePoint now) const;

    SessionStorage& storage_;
    Policy policy_;
};

}  // namespace dd::backoffice
