#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/PdfWriter.h"

namespace dd {

// The report document of the reports screen, the same one-page layout for both reports: a
// header of title, rules, the range, the print date and the retailer, a block of lines per
// day and the totals. Every line is preceded by 84 spaces; a rule is given as spaces and
// dashes. Writing the file is the caller's.
class ReportDocument {
  public:
    static constexpr int kIndent = 84;
    static constexpr const char* kFileName = "Ticket.pdf";

    struct CashDay {
        std::string RDATE;
        float Points = 0.f;
        float Winning = 0.f;
        float NETAMOUNT = 0.f;
        float COMMISSION = 0.f;
    };

    struct LedgerDay {
        std::string rDATE;
        float Purchase = 0.f;
        float WINNING = 0.f;
        float NETTOPAY = 0.f;
    };

    struct Header {
        // Dates as "day-month-20year" from the drop-downs' captions.
        std::string fromDate;
        std::string toDate;
        DateTime printed;
        std::string retailerId;
    };

    static PdfPageSetup page();
    static std::vector<PdfParagraph> cashSummary(const Header& header,
                                                 const std::vector<CashDay>& days);
    static std::vector<PdfParagraph> summarizedLedger(const Header& header,
                                                      const std::vector<LedgerDay>& days);

    // A reply's decimal text as a number: digits with one optional point and a leading minus;
    // anything else (empty, letters, exponents) is empty.
    static std::optional<float> parseDecimal(std::string_view text);
    // Fixed-point text rounded to `places` decimals.
    static std::string fixedText(float value, int places);
};

}  // namespace dd
