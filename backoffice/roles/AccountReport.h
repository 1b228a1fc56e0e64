#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/storage/AccountStorage.h"

namespace dd::backoffice {

// The rows of the two account reports, computed from the ledger read back per day: the cash
// summary and the summarized ledger (what each field means is in the README). Only days with
// ledger entries get a row. Every figure is decimal text: points as whole numbers, commission,
// percentages and what depends on them with two decimals. Reading the ledger is the caller's.
class AccountReport {
  public:
    struct Day {
        // "yyyy-MM-dd".
        std::string date;
        AccountStorage::LedgerTotals totals;
    };

    // `opening` is the balance when the first day begins; `basisPoints` the commission rate in
    // hundredths of a percent.
    AccountReport(std::int64_t opening, std::vector<Day> days, std::int64_t basisPoints);

    nlohmann::ordered_json cashSummary() const;
    nlohmann::ordered_json summarizedLedger() const;

    // Hundredths as decimal text with two decimals ("-12.05").
    static std::string hundredthsText(std::int64_t hundredths);
    // Commission in hundredths of a point on `sales`, rounded half away from zero.
    static std::int64_t commissionHundredths(std::int64_t sales, std::int64_t basisPoints);

  private:
    std::int64_t opening_;
    std::vector<Day> days_;
    std::int64_t basisPoints_;
};

// A report's dates as the terminal sends them (day, month and four-digit year as decimal
// text, days and months with or without a leading zero): the days from the first to the last,
// "yyyy-MM-dd" each. Nullopt when a date does not exist, the end is before the start or the
// range is longer than a year (the end on or after the start's date a year later).
class ReportRange {
  public:
    static std::optional<std::vector<std::string>> days(std::string_view d1, std::string_view m1,
                                                        std::string_view y1, std::string_view d2,
                                                        std::string_view m2, std::string_view y2);
};

}  // namespace dd::backoffice
