#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dd::backoffice {

// The reasons written on ledger entries, and the kind of entry the reports read back from them.
// Tickets' reasons are reserved: an entry made by hand cannot pass for a sale or a win.
class LedgerReason {
  public:
    enum class Kind { Stake, Refund, Win, Other };

    static Kind kindOf(std::string_view reason);
    // A reason that only the back office itself may write.
    static bool reserved(std::string_view reason) { return kindOf(reason) != Kind::Other; }

    static std::string transferSent(std::int64_t transfer, std::string_view receiver);
    static std::string transferReceived(std::int64_t transfer, std::string_view sender);
    static std::string transferRefunded(std::int64_t transfer);
};

}  // namespace dd::backoffice
