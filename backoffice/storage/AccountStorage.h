#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dd::backoffice {

// Transfers of points between retailers, the commission rates and the ledger read back per day
// for the reports, behind one interface like the rest of the storage. A transfer debits its
// sender when it is sent and is decided once: accepted (the receiver is credited), rejected by
// the receiver or cancelled by the sender (the sender is refunded); each move is ledger entries
// in the transaction that changes the transfer. Whether the caller holds a session is the
// caller's to check; who may decide what is checked here, inside the transaction.
class AccountStorage {
  public:
    enum class Status { Pending, Accepted, Rejected, Cancelled };

    struct Transfer {
        std::int64_t id = 0;
        std::string sender;
        std::string receiver;
        std::int64_t points = 0;
        Status status = Status::Pending;
        std::int64_t created = 0;
    };

    enum class SendOutcome {
        Sent,
        UnknownSender,
        UnknownReceiver,
        InactiveReceiver,
        SameRetailer,
        InvalidPoints,
        InsufficientBalance,
    };

    struct Sent {
        SendOutcome outcome = SendOutcome::UnknownSender;
        std::int64_t transfer = 0;
        // The sender's balance after (unchanged when refused; 0 for an unknown sender).
        std::int64_t balance = 0;
    };

    enum class Decision { Accept, Reject, Cancel };

    enum class DecideOutcome {
        Decided,
        UnknownTransfer,
        // The decider is not the party that may take this decision.
        NotAllowed,
        AlreadyDecided,
    };

    struct Decided {
        DecideOutcome outcome = DecideOutcome::UnknownTransfer;
        // The decider's balance after.
        std::int64_t balance = 0;
    };

    // What one retailer's ledger holds over one span of time, by kind of entry.
    struct LedgerTotals {
        // Stakes of tickets sold (positive) and refunds of deleted tickets (positive).
        std::int64_t stakes = 0;
        std::int64_t refunds = 0;
        // Tickets sold less tickets refunded.
        std::int64_t tickets = 0;
        // Winnings credited (taken or claimed).
        std::int64_t wins = 0;
        // Every other entry, net: credits and debits by the agent, transfers in and out.
        std::int64_t purchases = 0;
        // Ledger entries of every kind in the span.
        std::int64_t entries = 0;
    };

    struct LedgerDays {
        // The balance when the first span begins.
        std::int64_t opening = 0;
        std::vector<LedgerTotals> spans;
    };

    virtual ~AccountStorage() = default;

    // "PENDING", "ACCEPTED", "REJECTED", "CANCELLED": as stored and as the points lists show it.
    static const char* statusText(Status status);
    static std::optional<Status> statusOf(std::string_view text);

    virtual Sent sendTransfer(std::string_view sender, std::string_view receiver,
                              std::int64_t points) = 0;
    virtual Decided decideTransfer(std::int64_t transfer, std::string_view decider,
                                   Decision decision) = 0;
    // Newest first, at most `limit`.
    virtual std::vector<Transfer> transfersReceived(std::string_view retailer,
                                                    std::size_t limit) = 0;
    virtual std::vector<Transfer> transfersSent(std::string_view retailer, std::size_t limit) = 0;

    // Commission on sales in hundredths of a percent (0 to 10000); 0 when never set.
    virtual std::int64_t commissionBasisPoints(std::string_view retailer) = 0;
    // False for an unknown retailer or a rate outside 0 to 10000.
    virtual bool setCommissionBasisPoints(std::string_view retailer, std::int64_t basisPoints) = 0;

    // The ledger between consecutive `bounds` (Unix seconds, ascending; n bounds give n - 1
    // spans, each [bounds[i], bounds[i + 1])), from one snapshot.
    virtual LedgerDays ledgerDays(std::string_view retailer,
                                  std::span<const std::int64_t> bounds) = 0;
};

}  // namespace dd::backoffice
