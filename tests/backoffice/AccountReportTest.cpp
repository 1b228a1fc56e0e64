/*
 * Checks the commission arithmetic and the calendar ranges of the account report by direct calls,
 * with no database or server behind them.
 */
#include "backoffice/roles/AccountReport.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

TEST(AccountReportTest, CommissionRoundsHalfAwayFromZeroToHundredthsOfAPoint) {
    struct Case {
        std::int64_t sales;
        std::int64_t basisPoints;
        std::int64_t hundredths;
        const char* text;
    };
    // The exact value is sales times basis points over 100: 1 at 250 gives 2.5 and must become 3,
    // while -3 at 50 gives -1.5 and must become -2.
    const Case cases[] = {
        {20, 500, 100, "1.00"},
        {1, 250, 3, "0.03"},
        {3, 50, 2, "0.02"},
        {-3, 50, -2, "-0.02"},
        {-30, 500, -150, "-1.50"},
        {0, 500, 0, "0.00"},
        {123457, 10000, 12345700, "123457.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sales) + " at " + std::to_string(c.basisPoints));
        const auto commission = AccountReport::commissionHundredths(c.sales, c.basisPoints);
        EXPECT_EQ(commission, c.hundredths);
        EXPECT_EQ(AccountReport::hundredthsText(commission), c.text);
    }
}

TEST(AccountReportTest, RangesRunDayByDayAcrossMonthsAndLeapDays) {
    const auto days = ReportRange::days("27", "2", "2024", "2", "3", "2024");
    ASSERT_TRUE(days);
    EXPECT_EQ(*days, (std::vector<std::string>{"2024-02-27", "2024-02-28", "2024-02-29",
                                               "2024-03-01", "2024-03-02"}));
    EXPECT_FALSE(ReportRange::days("29", "2", "2026", "1", "3", "2026"));
    // Both ends count, and the limit is a calendar year, not a number of days: 366 days from 1
    // January 2024 pass, yet the 366 days from 1 January 2025 to 1 January 2026 are refused.
    EXPECT_EQ(ReportRange::days("1", "1", "2024", "31", "12", "2024")->size(), 366u);
    EXPECT_FALSE(ReportRange::days("1", "1", "2025", "1", "1", "2026")) << "a year and a day";
    EXPECT_EQ(ReportRange::days("29", "2", "2024", "28", "2", "2025")->size(), 366u);
    EXPECT_FALSE(ReportRange::days("29", "2", "2024", "1", "3", "2025"));
}

}  // namespace
}  // namespace dd::backoffice
