/*
 * Turns ledger totals per day into the rows of two reports and expands a pair of terminal dates
 * into the days between them. Both reports walk the days in the order given and carry a running
 * balance from the opening one, so the days must be ascending and the opening must belong to the
 * first. Arithmetic stays in integers, points or hundredths of a point, and becomes text only when
 * a field is written.
 */
#include "backoffice/roles/AccountReport.h"

#include <chrono>
#include <cstdio>

namespace dd::backoffice {
namespace {

using Json = nlohmann::ordered_json;

// Stakes net of refunds: 500 staked and 50 refunded count as 450 sold, the base for commission and
// for the balance.
std::int64_t sales(const AccountStorage::LedgerTotals& totals) {
    return totals.stakes - totals.refunds;
}

// What the day did to the balance: the ledger's own identity.
std::int64_t change(const AccountStorage::LedgerTotals& totals) {
    // With 200 purchased, 450 sold and 100 won the balance moves by 200 - 450 + 100 = -150.
    return totals.purchases - sales(totals) + totals.wins;
}

std::string points(std::int64_t value) {
    return std::to_string(value);
}

// Digits only, so signs and spaces give nullopt. Callers ask for at most four digits, which keeps
// the int far from overflow.
std::optional<int> number(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::chrono::sys_days> civilDate(std::string_view day, std::string_view month,
                                               std::string_view year) {
    const auto d = number(day, 1, 2);
    const auto m = number(month, 1, 2);
    const auto y = number(year, 4, 4);
    if (!d || !m || !y) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*y),
                                           std::chrono::month(static_cast<unsigned>(*m)),
                                           std::chrono::day(static_cast<unsigned>(*d))};
    // Must come before the conversion to sys_days, which would quietly turn 31 April into 1 May.
    // This also catches day or month 0, which number() lets through.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

std::string isoDate(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace

AccountReport::AccountReport(std::int64_t opening, std::vector<Day> days, std::int64_t basisPoints)
    : opening_(opening), days_(std::move(days)), basisPoints_(basisPoints) {}

// The sign is split off first because integer division would lose it: -5 becomes "-0.05", where -5
// / 100 alone is 0.
std::string AccountReport::hundredthsText(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    const std::int64_t magnitude = negative ? -hundredths : hundredths;
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02d", static_cast<int>(magnitude % 100));
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

// Points times basis points is ten thousandths of a point, so dividing by 100 leaves hundredths.
// Adding 50 to the magnitude rounds halves outwards: 3 points at 250 give 750, then 800 / 100 = 8,
// and -3 points give -8.
std::int64_t AccountReport::commissionHundredths(std::int64_t sales, std::int64_t basisPoints) {
    const std::int64_t scaled = sales * basisPoints;
    return scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
}

Json AccountReport::cashSummary() const {
    auto rows = Json::array();
    std::int64_t balance = opening_;
    for (const Day& day : days_) {
        const auto& totals = day.totals;
        // A day without entries is skipped whole, and the balance carries over to the next row
        // unchanged.
        if (totals.entries == 0) continue;
        const std::int64_t sold = sales(totals);
        const std::int64_t commission = commissionHundredths(sold, basisPoints_);
        Json row;
        row["RDATE"] = day.date;
        row["OEPNING_BALANCE"] = points(balance);
        row["Points"] = points(sold);
        row["Play"] = points(totals.tickets);
        row["Winning"] = points(totals.wins);
        row["COMMISSION"] = hundredthsText(commission);
        // Points are scaled to hundredths before the commission comes off: 450 sold, 100 won and
        // 1125 commission give 35000 - 1125 = 33875, written "338.75".
        row["NETAMOUNT"] = hundredthsText((sold - totals.wins) * 100 - commission);
        row["PAYABLEAMOUNT"] = points(sold - totals.wins);
        row["PURCHASE"] = points(totals.purchases);
        rows.push_back(std::move(row));
        // Moved only after the row is built, since the row shows the balance the day began with.
        balance += change(totals);
    }
    return rows;
}

Json AccountReport::summarizedLedger() const {
    auto rows = Json::array();
    std::int64_t balance = opening_;
    std::int64_t netToPay = 0;
    for (const Day& day : days_) {
        const auto& totals = day.totals;
        if (totals.entries == 0) continue;
        const std::int64_t sold = sales(totals);
        const std::int64_t commission = commissionHundredths(sold, basisPoints_);
        const std::int64_t dayNet = (sold - totals.wins) * 100 - commission;
        // Summed over the rows so far: NetToPayPer below shows the day alone, NETTOPAY the total
        // up to and including it.
        netToPay += dayNet;
        std::string dateId = day.date;
        // "2024-03-05" becomes "20240305".
        std::erase(dateId, '-');
        Json row;
        row["rDATE"] = day.date;
        row["POINT"] = points(sold);
        // Basis points are hundredths of a percent, so the same formatter serves: 250 reads
        // "2.50".
        row["Percentage"] = hundredthsText(basisPoints_);
        row["WINNING"] = points(totals.wins);
        row["cOMMISSION"] = hundredthsText(commission);
        row["GrossPAY"] = points(sold - totals.wins);
        row["Dateid"] = dateId;
        row["NetToPayPer"] = hundredthsText(dayNet);
        row["NETTOPAYRetailer"] = hundredthsText(commission);
        row["NETTOPAY"] = hundredthsText(netToPay);
        row["Purchase"] = points(totals.purchases);
        row["OLDOUTSTANDING"] = points(balance);
        row["CURRENTOUTSTANDING"] = points(change(totals));
        row["CURRENTPAID"] = points(totals.wins);
        // Sits between the two balance fields on purpose: OLDOUTSTANDING is read before the day's
        // change and NETOUTSTANDING after it, and the latter is the next row's OLDOUTSTANDING.
        balance += change(totals);
        row["NETOUTSTANDING"] = points(balance);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::vector<std::string>> ReportRange::days(std::string_view d1, std::string_view m1,
                                                          std::string_view y1, std::string_view d2,
                                                          std::string_view m2,
                                                          std::string_view y2) {
    const auto from = civilDate(d1, m1, y1);
    const auto to = civilDate(d2, m2, y2);
    if (!from || !to || *to < *from) return std::nullopt;
    // At most a year: the end comes before the start's date a year later (a leap day's is the
    // first of March).
    const std::chrono::year_month_day start(*from);
    // From 2024-03-01 the last end accepted is 2025-02-28. The limit also bounds the list built
    // below.
    if (*to >= std::chrono::sys_days(start + std::chrono::years(1))) return std::nullopt;
    std::vector<std::string> days;
    // Both ends are included, so equal dates give one day.
    for (auto day = *from; day <= *to; day += std::chrono::days(1)) days.push_back(isoDate(day));
    return days;
}

}  // namespace dd::backoffice
