#pragma once

#include "backoffice/core/Clock.h"
#include "backoffice/storage/AccountStorage.h"
#include "backoffice/storage/SqlConnection.h"
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {

// Transfers, commission rates and the per-day ledger reads in an SQL database, on the
// connections of the storage that owns it (and has migrated it).
class SqlAccountStorage final : public AccountStorage {
  public:
    SqlAccountStorage(SqlConnectionPool& pool, const Clock& clock);

    Sent sendTransfer(std::string_view sender, std::string_view receiver,
                      std::int64_t points) override;
    Decided decideTransfer(std::int64_t transfer, std::string_view decider,
                           Decision decision) override;
    std::vector<Transfer> transfersReceived(std::string_view retailer, std::size_t limit) override;
    std::vector<Transfer> transfersSent(std::string_view retailer, std::size_t limit) override;

    std::int64_t commissionBasisPoints(std::string_view retailer) override;
    bool setCommissionBasisPoints(std::string_view retailer, std::int64_t basisPoints) override;

    LedgerDays ledgerDays(std::string_view retailer, std::span<const std::int64_t> bounds) override;

  private:
    std::int64_t nowSeconds() const;
    // Keeps the totals of the spans just read from the ledger that have settled.
    void keepSettled(SqlConnection& connection, std::string_view retailer,
                     std::span<const std::int64_t> bounds, const LedgerDays& days,
                     const std::vector<bool>& known);
    std::vector<Transfer> transfers(std::string_view sql, std::string_view retailer,
                                    std::size_t limit);

    SqlConnectionPool& pool_;
    const Clock& clock_;
};

}  // namespace dd::backoffice
