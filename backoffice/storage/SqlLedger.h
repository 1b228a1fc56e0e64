#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "backoffice/storage/SqlConnection.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// Ledger reads and writes inside a transaction the caller holds, so that a move of money can
// share one transaction with the ticket or draw it pays for. Taking the transaction is the
// caller's.
class SqlLedger {
  public:
    // The stored running balance; nullopt for an unknown retailer.
    static std::optional<std::int64_t> storedBalance(SqlConnection& connection,
                                                     std::string_view retailer);
    // 0 for an unknown retailer.
    static std::int64_t balance(SqlConnection& connection, std::string_view retailer);
    // One entry whose cover the caller has checked (the stored balance's own check refuses an
    // overdraft still, as an error).
    static void record(SqlConnection& connection, const Storage::Entry& entry, std::int64_t now);
    // All entries or none: refused when any retailer would end below zero or an amount is 0.
    static Storage::MoveOutcome apply(SqlConnection& connection,
                                      std::span<const Storage::Entry> entries, std::int64_t now);
};

}  // namespace dd::backoffice
