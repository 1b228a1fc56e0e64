#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "documents/LotteryTicket.h"
#include "documents/TicketCode.h"
#include "documents/TicketLayout.h"
#include "platform/DateTime.h"
#include "platform/PdfWriter.h"

namespace dd {

// The per-edition table of the number-lottery ticket document (Hockey on screen 3, Vorla on
// screen 2) and the pure functions that turn a ticket into its file name, its document text,
// its plain-text log ticket and its history summary. Files, printing and the panel are
// LotteryTicketDocument's.
struct LotteryTicketLayout {
    std::string edition;
    int sceneNum = 0;
    std::string folder;
    // Follows the retailer id on the document.
    std::string title;
    // Hockey prints the quantity before the points.
    bool pointsShowQuantity = false;
    int pointsPerQuantity = 1;
    PdfPageSetup page{210, 800, 1, 1, 1, 1};
    PdfFont headerFont{"Arial", 8, true, {}};
    PdfFont betFont{"Arial", 7, true, {}};
    // Where the ticket-number code sits, from the left margin, below the last line: its quiet
    // zone away from the page's edge.
    float codeIndent = TicketCode::kQuietZone;

    static const LotteryTicketLayout& hockey();
    static const LotteryTicketLayout& vorla();
    // The edition of a screen's build index; nullptr for a screen the lottery does not run on.
    static const LotteryTicketLayout* forSceneNum(int sceneNum);

    // "512(15_30(120(.pdf"; nullopt when a piece could name a file outside the folder.
    std::optional<std::string> fileName(const LotteryTicket& ticket) const;
    // The document's blocks; columns is the text of the last bet cell.
    TicketText document(const LotteryTicket& ticket, const DateTime& now) const;
    // "Qty  : 12          Points  : 120" or "Points  : 24".
    std::string pointsLine(int betMoney) const;
    // The plain-text ticket that generateTextFile writes to the log, lines ended by "\n".
    std::string textTicket(const LotteryTicket& ticket, const DateTime& now) const;
    // Ticket numbers, 6 spaces, datevalue1 as "HH:mm", 6 spaces, the quantity.
    static std::string summary(const LotteryTicket& ticket);
    // "tic0" to "tic7".
    static std::string historyKey(int slot);
};

}  // namespace dd
