#include "backoffice/storage/SqlAccountStorage.h"

#include <algorithm>

#include "backoffice/storage/LedgerReason.h"
#include "backoffice/storage/SqlLedger.h"
#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {
namespace {

using Status = AccountStorage::Status;

// The schema allows only the four statuses.
Status storedStatus(std::string_view text) {
    return AccountStorage::statusOf(text).value_or(Status::Pending);
}

struct RetailerRow {
    bool exists = false;
    bool active = false;
};

RetailerRow retailerRow(SqlConnection& connection, std::string_view id) {
    auto query = connection.prepare("SELECT active FROM retailers WHERE id = ?1");
    query.bind(1, id);
    if (!query.step()) return {};
    return {true, query.int64(0) != 0};
}

}  // namespace

SqlAccountStorage::SqlAccountStorage(SqlConnectionPool& pool, const Clock& clock)
    : pool_(pool), clock_(clock) {}

std::int64_t SqlAccountStorage::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch())
        .count();
}

AccountStorage::Sent SqlAccountStorage::sendTransfer(std::string_view sender,
                                                     std::string_view receiver,
                                                     std::int64_t points) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    if (!retailerRow(*connection, sender).exists) return {SendOutcome::UnknownSender, 0, 0};
    const std::int64_t balance = SqlLedger::balance(*connection, sender);
    const auto refuse = [balance](SendOutcome outcome) { return Sent{outcome, 0, balance}; };
    if (points <= 0) return refuse(SendOutcome::InvalidPoints);
    if (sender == receiver) return refuse(SendOutcome::SameRetailer);
    const RetailerRow to = retailerRow(*connection, receiver);
    if (!to.exists) return refuse(SendOutcome::UnknownReceiver);
    if (!to.active) return refuse(SendOutcome::InactiveReceiver);
    if (points > balance) return refuse(SendOutcome::InsufficientBalance);
    const std::int64_t now = nowSeconds();
    std::int64_t id = 0;
    {
        auto insert = connection->prepare(
            "INSERT INTO transfers (sender, receiver, points, status, created) "
            "VALUES (?1, ?2, ?3, 'PENDING', ?4) RETURNING id");
        insert.bind(1, sender).bind(2, receiver).bind(3, points).bind(4, now);
        insert.step();
        id = insert.int64(0);
    }
    const Storage::Entry debit{std::string(sender), -points,
                               LedgerReason::transferSent(id, receiver)};
    if (SqlLedger::apply(*connection, std::span(&debit, 1), now) != Storage::MoveOutcome::Applied) {
        return refuse(SendOutcome::InsufficientBalance);
    }
    transaction.commit();
    return {SendOutcome::Sent, id, balance - points};
}

AccountStorage::Decided SqlAccountStorage::decideTransfer(std::int64_t transfer,
                                                          std::string_view decider,
                                                          Decision decision) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    const auto deciderBalance = [&] { return SqlLedger::balance(*connection, decider); };
    std::string sender, receiver, status;
    std::int64_t points = 0;
    {
        auto query = connection->prepare(
            "SELECT sender, receiver, points, status FROM transfers WHERE id = ?1");
        query.bind(1, transfer);
        if (!query.step()) return {DecideOutcome::UnknownTransfer, deciderBalance()};
        sender = query.text(0);
        receiver = query.text(1);
        points = query.int64(2);
        status = query.text(3);
    }
    // Neither party: the transfer is not the decider's to see, so it is not theirs to know of.
    if (decider != sender && decider != receiver) {
        return {DecideOutcome::UnknownTransfer, deciderBalance()};
    }
    const bool byReceiver = decision == Decision::Accept || decision == Decision::Reject;
    if (decider != (byReceiver ? receiver : sender)) {
        return {DecideOutcome::NotAllowed, deciderBalance()};
    }
    if (storedStatus(status) != Status::Pending) {
        return {DecideOutcome::AlreadyDecided, deciderBalance()};
    }
    const Status next = decision == Decision::Accept   ? Status::Accepted
                        : decision == Decision::Reject ? Status::Rejected
                                                       : Status::Cancelled;
    const std::int64_t now = nowSeconds();
    {
        auto update = connection->prepare(
            "UPDATE transfers SET status = ?2, decided = ?3 WHERE id = ?1 AND status = 'PENDING' "
            "RETURNING id");
        update.bind(1, transfer)
            .bind(2, std::string_view(AccountStorage::statusText(next)))
            .bind(3, now);
        if (!update.step()) return {DecideOutcome::AlreadyDecided, deciderBalance()};
    }
    const Storage::Entry entry =
        next == Status::Accepted
            ? Storage::Entry{receiver, points, LedgerReason::transferReceived(transfer, sender)}
            : Storage::Entry{sender, points, LedgerReason::transferRefunded(transfer)};
    if (SqlLedger::apply(*connection, std::span(&entry, 1), now) != Storage::MoveOutcome::Applied) {
        return {DecideOutcome::UnknownTransfer, deciderBalance()};
    }
    const std::int64_t balance = deciderBalance();
    transaction.commit();
    return {DecideOutcome::Decided, balance};
}

std::vector<AccountStorage::Transfer> SqlAccountStorage::transfers(std::string_view sql,
                                                                   std::string_view retailer,
                                                                   std::size_t limit) {
    auto connection = pool_.acquire();
    auto query = connection->prepare(sql);
    query.bind(1, retailer).bind(2, static_cast<std::int64_t>(limit));
    std::vector<Transfer> rows;
    while (query.step()) {
        rows.push_back({query.int64(0), query.text(1), query.text(2), query.int64(3),
                        storedStatus(query.text(4)), query.int64(5)});
    }
    return rows;
}

std::vector<AccountStorage::Transfer> SqlAccountStorage::transfersReceived(
    std::string_view retailer, std::size_t limit) {
    return transfers(
        "SELECT id, sender, receiver, points, status, created FROM transfers "
        "WHERE receiver = ?1 ORDER BY id DESC LIMIT ?2",
        retailer, limit);
}

std::vector<AccountStorage::Transfer> SqlAccountStorage::transfersSent(std::string_view retailer,
                                                                       std::size_t limit) {
    return transfers(
        "SELECT id, sender, receiver, points, status, created FROM transfers "
        "WHERE sender = ?1 ORDER BY id DESC LIMIT ?2",
        retailer, limit);
}

std::int64_t SqlAccountStorage::commissionBasisPoints(std::string_view retailer) {
    auto connection = pool_.acquire();
    auto query =
        connection->prepare("SELECT basis_points FROM commission_rates WHERE retailer = ?1");
    query.bind(1, retailer);
    return query.step() ? query.int64(0) : 0;
}

bool SqlAccountStorage::setCommissionBasisPoints(std::string_view retailer,
                                                 std::int64_t basisPoints) {
    if (basisPoints < 0 || basisPoints > 10000) return false;
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    if (!retailerRow(*connection, retailer).exists) return false;
    auto upsert = connection->prepare(
        "INSERT INTO commission_rates (retailer, basis_points) VALUES (?1, ?2) "
        "ON CONFLICT (retailer) DO UPDATE SET basis_points = excluded.basis_points");
    upsert.bind(1, retailer).bind(2, basisPoints);
    upsert.run();
    transaction.commit();
    return true;
}

AccountStorage::LedgerDays SqlAccountStorage::ledgerDays(std::string_view retailer,
                                                         std::span<const std::int64_t> bounds) {
    LedgerDays days;
    if (bounds.size() < 2) return days;
    days.spans.resize(bounds.size() - 1);
    auto connection = pool_.acquire();
    SqlTransaction snapshot(*connection, SqlTransaction::Kind::Read);
    {
        auto opening = connection->prepare(
            "SELECT CAST(COALESCE(SUM(amount), 0) AS BIGINT) FROM ledger "
            "WHERE retailer = ?1 AND created < ?2");
        opening.bind(1, retailer).bind(2, bounds.front());
        opening.step();
        days.opening = opening.int64(0);
    }
    auto entries = connection->prepare(
        "SELECT created, amount, reason FROM ledger "
        "WHERE retailer = ?1 AND created >= ?2 AND created < ?3");
    entries.bind(1, retailer).bind(2, bounds.front()).bind(3, bounds.back());
    while (entries.step()) {
        const std::int64_t created = entries.int64(0);
        const auto after = std::upper_bound(bounds.begin(), bounds.end(), created);
        LedgerTotals& span = days.spans[static_cast<std::size_t>(after - bounds.begin() - 1)];
        const std::int64_t amount = entries.int64(1);
        ++span.entries;
        switch (LedgerReason::kindOf(entries.text(2))) {
            case LedgerReason::Kind::Stake:
                span.stakes -= amount;
                ++span.tickets;
                break;
            case LedgerReason::Kind::Refund:
                span.refunds += amount;
                --span.tickets;
                break;
            case LedgerReason::Kind::Win:
                span.wins += amount;
                break;
            case LedgerReason::Kind::Other:
                span.purchases += amount;
                break;
        }
    }
    snapshot.commit();
    return days;
}

}  // namespace dd::backoffice
