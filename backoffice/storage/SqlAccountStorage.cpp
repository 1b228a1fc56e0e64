/*
 * Moves points between retailers and keeps commission rates and ledger totals, over connections
 * borrowed from a pool. A transfer debits its sender when sent and credits one party when decided;
 * its row and its ledger entry are written in one transaction, and a refusal returns before the
 * commit. Ledger summaries join totals kept by earlier calls with sums over the ledger itself,
 * then keep the totals of newly settled spans for later calls.
 */
#include "backoffice/storage/SqlAccountStorage.h"

#include <algorithm>
#include <limits>

#include "backoffice/storage/LedgerReason.h"
#include "backoffice/storage/SqlLedger.h"
#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {
namespace {

using Status = AccountStorage::Status;

// The schema allows only the four statuses.
Status storedStatus(std::string_view text) {
    // A text outside the four would read as Pending, yet could not be decided: the UPDATE in
    // decideTransfer tests the stored text itself.
    return AccountStorage::statusOf(text).value_or(Status::Pending);
}

// An unknown id leaves both flags false. They are separate because sendTransfer answers a missing
// receiver and an inactive one differently.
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

// Whole seconds since the clock's epoch, the unit in which transfers, ledger entries and span
// bounds are compared.
std::int64_t SqlAccountStorage::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch())
        .count();
}

// Takes the points from the sender at once, while the transfer is still pending. With a balance of
// 500 and 200 points, it writes a PENDING row and a ledger entry of -200, and answers a balance of
// 300. The receiver gets nothing until decideTransfer accepts.
AccountStorage::Sent SqlAccountStorage::sendTransfer(std::string_view sender,
                                                     std::string_view receiver,
                                                     std::int64_t points) {
    auto connection = pool_.acquire();
    // Declared after the connection, so it is destroyed first, while the connection is still held.
    SqlTransaction transaction(*connection);
    if (!retailerRow(*connection, sender).exists) return {SendOutcome::UnknownSender, 0, 0};
    const std::int64_t balance = SqlLedger::balance(*connection, sender);
    const auto refuse = [balance](SendOutcome outcome) { return Sent{outcome, 0, balance}; };
    // Must come before the debit is built: -50 points would turn into an entry of +50 for the
    // sender.
    if (points <= 0) return refuse(SendOutcome::InvalidPoints);
    if (sender == receiver) return refuse(SendOutcome::SameRetailer);
    const RetailerRow to = retailerRow(*connection, receiver);
    if (!to.exists) return refuse(SendOutcome::UnknownReceiver);
    if (!to.active) return refuse(SendOutcome::InactiveReceiver);
    if (points > balance) return refuse(SendOutcome::InsufficientBalance);
    const std::int64_t now = nowSeconds();
    std::int64_t id = 0;
    {
        // The row goes in before the ledger entry because the entry's reason carries the id
        // generated here.
        auto insert = connection->prepare(
            "INSERT INTO transfers (sender, receiver, points, status, created) "
            "VALUES (?1, ?2, ?3, 'PENDING', ?4) RETURNING id");
        insert.bind(1, sender).bind(2, receiver).bind(3, points).bind(4, now);
        insert.step();
        id = insert.int64(0);
    }
    const Storage::Entry debit{std::string(sender), -points,
                               LedgerReason::transferSent(id, receiver)};
    // The ledger has the last word on the balance, whatever the check above found. A refusal
    // leaves before the commit, so the new transfer row is not committed without its debit.
    if (SqlLedger::apply(*connection, std::span(&debit, 1), now) != Storage::MoveOutcome::Applied) {
        return refuse(SendOutcome::InsufficientBalance);
    }
    transaction.commit();
    return {SendOutcome::Sent, id, balance - points};
}

// Settles a pending transfer once. For 200 points sent from A to B, Accept credits B with 200,
// while Reject and Cancel give the 200 back to A, who was debited on sending. Every answer carries
// the decider's balance, not the other party's.
AccountStorage::Decided SqlAccountStorage::decideTransfer(std::int64_t transfer,
                                                          std::string_view decider,
                                                          Decision decision) {
    auto connection = pool_.acquire();
    SqlTransaction transaction(*connection);
    // Queries on each call instead of holding a value, so the call made after the ledger entry
    // includes it.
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
    // Accept and Reject belong to the receiver, Cancel to the sender; a party using the other's
    // decision gets NotAllowed.
    const bool byReceiver = decision == Decision::Accept || decision == Decision::Reject;
    if (decider != (byReceiver ? receiver : sender)) {
        return {DecideOutcome::NotAllowed, deciderBalance()};
    }
    // Tested after the role, so the wrong party gets NotAllowed even when the transfer is already
    // decided.
    if (storedStatus(status) != Status::Pending) {
        return {DecideOutcome::AlreadyDecided, deciderBalance()};
    }
    const Status next = decision == Decision::Accept   ? Status::Accepted
                        : decision == Decision::Reject ? Status::Rejected
                                                       : Status::Cancelled;
    const std::int64_t now = nowSeconds();
    {
        // The status is tested again in the UPDATE, so that of two decisions racing for one
        // transfer only one finds it PENDING. RETURNING gives a row only if the update changed
        // one; without it no points move.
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
    // Leaves before the commit if the entry is not applied, so the new status is not committed
    // without its points.
    if (SqlLedger::apply(*connection, std::span(&entry, 1), now) != Storage::MoveOutcome::Applied) {
        return {DecideOutcome::UnknownTransfer, deciderBalance()};
    }
    // Read inside the transaction, so the answer reflects this decision's own entry.
    const std::int64_t balance = deciderBalance();
    transaction.commit();
    return {DecideOutcome::Decided, balance};
}

// Shared by the two lists below. The statement must take the retailer as ?1 and the limit as ?2,
// and select id, sender, receiver, points, status and created in that order, since columns are
// read by position.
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

// The highest ids come first, so the limit cuts off the oldest transfers.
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

// A retailer without a row has a rate of 0, which is also the answer for an unknown id.
std::int64_t SqlAccountStorage::commissionBasisPoints(std::string_view retailer) {
    auto connection = pool_.acquire();
    auto query =
        connection->prepare("SELECT basis_points FROM commission_rates WHERE retailer = ?1");
    query.bind(1, retailer);
    return query.step() ? query.int64(0) : 0;
}

bool SqlAccountStorage::setCommissionBasisPoints(std::string_view retailer,
                                                 std::int64_t basisPoints) {
    // 10000 basis points are 100 percent, so 250 means 2.5 percent. Both ends of the range are
    // accepted; false means a rate outside it or an unknown retailer.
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

namespace {

// A span that ended this long ago is settled: entries are only ever written at the current
// time, so nothing can land in it any more and its totals are kept.
constexpr std::int64_t kSettledSeconds = 3600;

// Stakes are subtracted so that a ledger amount of -50 counts as a stake of 50. A refund takes its
// ticket off the count of the span it falls in, so a span holding only the refund of an earlier
// sale has -1 tickets.
void addEntry(AccountStorage::LedgerTotals& span, std::int64_t amount, std::string_view reason) {
    ++span.entries;
    switch (LedgerReason::kindOf(reason)) {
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

// Reverses the sign change made for stakes, giving the plain sum of the span's amounts: purchases
// 200, stakes 50, refunds 50 and wins 120 make 320.
std::int64_t net(const AccountStorage::LedgerTotals& span) {
    return span.purchases - span.stakes + span.refunds + span.wins;
}

}  // namespace

// The bounds must ascend, since they are searched by bisection. Each neighbouring pair is one span
// that includes its start and excludes its end, so three bounds give two spans.
AccountStorage::LedgerDays SqlAccountStorage::ledgerDays(std::string_view retailer,
                                                         std::span<const std::int64_t> bounds) {
    LedgerDays days;
    if (bounds.size() < 2) return days;
    const std::size_t count = bounds.size() - 1;
    days.spans.resize(count);
    std::vector<bool> known(count, false);
    auto connection = pool_.acquire();
    {
        // All the reads share one transaction because kept totals, opening balance and ledger
        // entries are combined and have to describe the same ledger.
        SqlTransaction snapshot(*connection, SqlTransaction::Kind::Read);
        // Settled spans come from their kept totals, one row a span.
        auto kept = connection->prepare(
            "SELECT span_start, span_end, stakes, refunds, tickets, wins, purchases, entries "
            "FROM ledger_spans WHERE retailer = ?1 AND span_start >= ?2 AND span_start < ?3");
        kept.bind(1, retailer).bind(2, bounds.front()).bind(3, bounds.back());
        while (kept.step()) {
            // The last bound starts no span, so it is left out of the search. A kept span counts
            // only if both edges match: with bounds 0, 100 and 200, a kept span from 100 to 150 is
            // found at index 1 but skipped, as its end is not 200.
            const auto at = std::lower_bound(bounds.begin(), bounds.end() - 1, kept.int64(0));
            const auto i = static_cast<std::size_t>(at - bounds.begin());
            if (i >= count || *at != kept.int64(0) || bounds[i + 1] != kept.int64(1)) continue;
            days.spans[i] = {kept.int64(2), kept.int64(3), kept.int64(4),
                             kept.int64(5), kept.int64(6), kept.int64(7)};
            known[i] = true;
        }
        // The opening balance: the balance at the end of the last kept span before the range,
        // plus what came after it.
        std::int64_t from = std::numeric_limits<std::int64_t>::min();
        {
            auto last = connection->prepare(
                "SELECT span_end, closing FROM ledger_spans WHERE retailer = ?1 AND span_end <= ?2 "
                "ORDER BY span_end DESC LIMIT 1");
            last.bind(1, retailer).bind(2, bounds.front());
            // Without such a span, the start stays at the smallest integer and the sum below
            // covers the whole ledger before the range. If one ended at 1000 with a closing
            // balance of 300, and later entries before the range add up to -40, the range opens at
            // 260.
            if (last.step()) {
                from = last.int64(0);
                days.opening = last.int64(1);
            }
        }
        // COALESCE turns the null sum of no rows into 0, and the cast brings back a 64-bit integer
        // where PostgreSQL widens the sum to numeric. An aggregate without grouping yields one row
        // even then, so the step needs no test.
        auto before = connection->prepare(
            "SELECT CAST(COALESCE(SUM(amount), 0) AS BIGINT) FROM ledger "
            "WHERE retailer = ?1 AND created >= ?2 AND created < ?3");
        before.bind(1, retailer).bind(2, from).bind(3, bounds.front());
        before.step();
        days.opening += before.int64(0);
        // The other spans from the ledger itself, in one pass over what they cover.
        const auto first = std::find(known.begin(), known.end(), false);
        if (first != known.end()) {
            // Counting from the back gives the end of the last missing span. With five spans of
            // which only indexes 1 and 3 are missing, one known span follows the last, so the pass
            // runs from bounds[1] to bounds[4].
            const auto lastMissing = std::find(known.rbegin(), known.rend(), false);
            const std::int64_t start = bounds[static_cast<std::size_t>(first - known.begin())];
            const std::int64_t end =
                bounds[count - static_cast<std::size_t>(lastMissing - known.rbegin())];
            auto entries = connection->prepare(
                "SELECT created, amount, reason FROM ledger "
                "WHERE retailer = ?1 AND created >= ?2 AND created < ?3");
            entries.bind(1, retailer).bind(2, start).bind(3, end);
            while (entries.step()) {
                // The first bound above the entry's time, less one, is its span: with bounds 0,
                // 100 and 200, an entry at 100 falls in index 1. The query's limits keep the index
                // in range.
                const auto after = std::upper_bound(bounds.begin(), bounds.end(), entries.int64(0));
                const auto i = static_cast<std::size_t>(after - bounds.begin() - 1);
                // The pass also crosses known spans lying between missing ones; adding their
                // entries would count them twice.
                if (!known[i]) addEntry(days.spans[i], entries.int64(1), entries.text(2));
            }
        }
        snapshot.commit();
    }
    // Runs once the read transaction is over, as it may open one of its own on the same
    // connection.
    keepSettled(*connection, retailer, bounds, days, known);
    return days;
}

// Stores totals and closing balance for the spans that were summed from the ledger and have
// settled. The closing balance is what lets a later ledgerDays start its opening sum from there.
void SqlAccountStorage::keepSettled(SqlConnection& connection, std::string_view retailer,
                                    std::span<const std::int64_t> bounds, const LedgerDays& days,
                                    const std::vector<bool>& known) {
    // At time 10000 this is 6400: a span ending at 6400 is kept, one ending at 6401 is not yet.
    const std::int64_t settled = nowSeconds() - kSettledSeconds;
    bool any = false;
    for (std::size_t i = 0; i < known.size(); ++i)
        any = any || (!known[i] && bounds[i + 1] <= settled);
    // Spares a write transaction when there is nothing new to keep.
    if (!any) return;
    SqlTransaction transaction(connection);
    std::int64_t balance = days.opening;
    for (std::size_t i = 0; i < known.size(); ++i) {
        const LedgerTotals& span = days.spans[i];
        // Added before the skip below, since known spans move the balance too. From an opening of
        // 100, nets of +20 and -50 give closing balances of 120 and 70, even if the first span was
        // already kept.
        balance += net(span);
        if (known[i] || bounds[i + 1] > settled) continue;
        // Another call may have kept the same span in the meantime; its row then stays and this
        // insert does nothing.
        auto insert = connection.prepare(
            "INSERT INTO ledger_spans (retailer, span_start, span_end, stakes, refunds, tickets, "
            "wins, purchases, entries, closing) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
            "ON CONFLICT (retailer, span_start, span_end) DO NOTHING");
        insert.bind(1, retailer).bind(2, bounds[i]).bind(3, bounds[i + 1]);
        insert.bind(4, span.stakes).bind(5, span.refunds).bind(6, span.tickets);
        insert.bind(7, span.wins).bind(8, span.purchases).bind(9, span.entries);
        insert.bind(10, balance);
        insert.run();
    }
    transaction.commit();
}

}  // namespace dd::backoffice
