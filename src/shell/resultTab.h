#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Screen.h"
#include "platform/Task.h"
#include "server/AccountServer.h"
#include "shell/AppContext.h"
#include "shell/ReportDocument.h"
#include "shell/reports.h"

namespace dd {

class password;

// The reports screen (screen 1): the cash summary and the summarized ledger of a range of
// dates as rows, a small chart of sales and winnings per day, the report document of the one
// loaded last for the print command, and the password panel on its third tab. The date
// drop-downs' captions are the request's values; the shift view has a range picker of its own. The
// rows of each report, one per day, are `claimData` rows of nine labels; what goes into which label
// is the report's.
class resultTab : public Screen {
  public:
    static constexpr const char* kSelectedButton = "#2e7d32";
    static constexpr const char* kDefaultColor = "#455a64";

    resultTab(Runtime& runtime, AppContext& context);
    ~resultTab() override;

    void start() override;

    void resultPanel();
    void claimtPanel();
    void passwordPanel();
    // The shift view: this terminal's tickets of the range beside the back office's.
    void shiftPanel();
    void ledger();
    void dayAdjust();
    void dayAdjustwo();
    void allClaim();
    void winClaim();
    void PrintFiles();
    void closeTab();

    const std::optional<std::string>& path() const { return path_; }

  private:
    enum class Tab { Result, Claim, Password, Shift };

    void showTab(Tab tab);
    ReportDates dates() const { return range_.dates(); }
    ReportDocument::Header documentHeader() const;
    // Deletes the last document and writes the new one; `path` names it even when writing
    // fails, so that printing then says "file not found".
    void writeDocument(const std::vector<PdfParagraph>& lines);
    void chartDay(const std::string& day, float sales, float winnings);
    Task<> loadCashSummary();
    Task<> loadLedger();
    Task<> loadShift();

    AppContext& context_;
    AccountServer server_;
    Node& dates_;
    DateRange range_;
    Node& resultTab_;
    Node& claimTab_;
    Node& passwordChange_;
    Node& shiftTab_;
    Node& claimPanelone_;
    Node& claimPanelTwo_;
    Node& shiftRows_;
    reports shiftDates_;
    Node& chart_;
    Node& allticket_;
    Node& winticket_;
    Node& winHeader_;
    Node& allHeader_;
    std::unique_ptr<password> password_;
    std::optional<std::string> path_;
};

}  // namespace dd
