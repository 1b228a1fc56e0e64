/*
 * Builds the ledger's transfer reasons and sorts reasons into kinds by their opening words alone.
 */
#include "backoffice/storage/LedgerReason.h"

namespace dd::backoffice {

LedgerReason::Kind LedgerReason::kindOf(std::string_view reason) {
    // The match is exact in case and spacing, and what follows the prefix is not looked at.
    // Transfer reasons, such as "refund transfer 7", match none of these and are Other.
    if (reason.starts_with("stake ticket ")) return Kind::Stake;
    if (reason.starts_with("refund ticket ")) return Kind::Refund;
    if (reason.starts_with("win ticket ")) return Kind::Win;
    return Kind::Other;
}

std::string LedgerReason::transferSent(std::int64_t transfer, std::string_view receiver) {
    return "transfer " + std::to_string(transfer) + " to " + std::string(receiver);
}

std::string LedgerReason::transferReceived(std::int64_t transfer, std::string_view sender) {
    return "transfer " + std::to_string(transfer) + " from " + std::string(sender);
}

std::string LedgerReason::transferRefunded(std::int64_t transfer) {
    return "refund transfer " + std::to_string(transfer);
}

}  // namespace dd::backoffice
