/*
 * Writes money movements as ledger rows and reads the running balance that table balances holds
 * for a retailer. apply checks a whole set of entries against those balances, then hands them one
 * at a time to record, the one place that inserts. Balances are read here and not written, so a
 * movement issues no statement of its own against them.
 */
#include "backoffice/storage/SqlLedger.h"

#include <map>

namespace dd::backoffice {
void SqlLedger::record(SqlConnection& connection, const Storage::Entry& entry, std::int64_t now) {
    auto insert = connection.prepare(
        "INSERT INTO ledger (retailer, amount, reason, created) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, entry.retailer).bind(2, entry.amount).bind(3, entry.reason).bind(4, now);
    insert.run();
}

std::optional<std::int64_t> SqlLedger::storedBalance(SqlConnection& connection,
                                                     std::string_view retailer) {
    auto query = connection.prepare("SELECT points FROM balances WHERE retailer = ?1");
    query.bind(1, retailer);
    if (!query.step()) return std::nullopt;
    return query.int64(0);
}

std::int64_t SqlLedger::balance(SqlConnection& connection, std::string_view retailer) {
    return storedBalance(connection, retailer).value_or(0);
}

Storage::MoveOutcome SqlLedger::apply(SqlConnection& connection,
                                      std::span<const Storage::Entry> entries, std::int64_t now) {
    using MoveOutcome = Storage::MoveOutcome;
    // Nets the entries per retailer, so that the check below judges where each one ends up: at 20
    // points, a debit of 50 and a credit of 80 pass, since 20 + 30 = 50.
    std::map<std::string_view, std::int64_t> change;
    for (const auto& entry : entries) {
        if (entry.amount == 0) return MoveOutcome::InvalidAmount;
        change[entry.retailer] += entry.amount;
    }
    if (entries.empty()) return MoveOutcome::InvalidAmount;
    // Runs before the first insert, so a refusal leaves no part of the set written. Ending at
    // exactly 0 is allowed.
    for (const auto& [retailer, delta] : change) {
        const auto current = storedBalance(connection, retailer);
        if (!current) return MoveOutcome::UnknownRetailer;
        if (*current + delta < 0) return MoveOutcome::InsufficientBalance;
    }
    // Credits first, so that a set which nets out at zero or above never trips the stored
    // balance's check on an intermediate entry.
    for (const auto& entry : entries) {
        if (entry.amount > 0) record(connection, entry, now);
    }
    for (const auto& entry : entries) {
        if (entry.amount < 0) record(connection, entry, now);
    }
    return MoveOutcome::Applied;
}

}  // namespace dd::backoffice
