/*
 * Turns a credit or debit of a positive number of points into a single ledger entry and passes it
 * to apply(), whose outcome is returned unchanged.
 */
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

Storage::MoveOutcome Storage::credit(const std::string& retailer, std::int64_t points,
                                     const std::string& reason) {
    if (points <= 0) return MoveOutcome::InvalidAmount;
    const Entry entry{retailer, points, reason};
    return apply(std::span(&entry, 1));
}

Storage::MoveOutcome Storage::debit(const std::string& retailer, std::int64_t points,
                                    const std::string& reason) {
    // A negative amount would flip sign below and credit the retailer; past this check, negating
    // cannot overflow. A debit of 30 becomes an entry of -30.
    if (points <= 0) return MoveOutcome::InvalidAmount;
    const Entry entry{retailer, -points, reason};
    return apply(std::span(&entry, 1));
}

}  // namespace dd::backoffice
