#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/TicketSource.h"
#include "platform/DateTime.h"
#include "platform/PdfWriter.h"

namespace dd {

// The pieces a ticket line is made of, filled in from the ticket when it is written.
enum class TicketPiece {
    Text,           // the part's own text
    NextDrawLabel,  // the controller's next-draw-time label
    DrawClock,      // the draw time as "h:mm"
    Today,          // today at midnight, general date-and-time form
    Now,            // the current date and time, general date-and-time form
    TicketNumber,
    RetailerId,
    BetTotal,
};

struct TicketPart {
    TicketPiece piece = TicketPiece::Text;
    std::string text;
};

// A left-aligned line in the header font: leading spaces, then its parts with nothing between.
struct TicketTextLine {
    int leadingSpaces = 0;
    std::vector<TicketPart> parts;
};

enum class TicketBetLines {
    CardPairs,       // two cells a line, spaced by the first cell of the pair
    HorsePositions,  // one line per cell, gap by board position
    FootballTable,   // a table of cells, filled row by row
};

enum class TicketListing {
    NewestFirst,      // every file of the folder by creation time, newest first
    PdfListingOrder,  // "*.pdf" files in the order the folder lists them
};

// Spaces around the parts of a Card-16 pair line: lead, name, gap1, amount, gap2, name, gap3,
// amount.
struct TicketPairSpacing {
    int lead;
    int gap1;
    int gap2;
    int gap3;
};

// The document text of a ticket, and the text of its last bet line or bet cell.
struct TicketText {
    std::vector<PdfBlock> blocks;
    std::string columns;
};

// The per-game table of a chip-board ticket document (Card-16, Horse Game, Football Game):
// page, fonts, lines, file naming and reprint-list rules, and the pure functions that turn a
// ticket into its file name, its document text and its reprint-row text. Files, printing and
// the reprint panel are TicketDocument's.
struct TicketLayout {
    std::string game;
    std::string folder;
    PdfPageSetup page;
    PdfFont headerFont;
    PdfFont betFont;
    std::vector<TicketTextLine> header;
    std::vector<TicketTextLine> footer;
    TicketBetLines betLines = TicketBetLines::CardPairs;
    // Added to the controller's draw time for the file name and the draw clock.
    int drawTimeOffsetMinutes = 0;
    // Bet amounts as whole numbers rather than in general number form.
    bool wholeAmounts = false;

    // Card-16: [amount range: 1000+, 100+, 10+, under 10][name: under 2 characters, 2 or more].
    std::array<std::array<TicketPairSpacing, 2>, 4> pairSpacing{};
    int singleLead = 0;
    // Gap of a lone last cell by amount range.
    std::array<int, 4> singleGap{};

    // Horse Game: a phrase of spaces in the writer's default font, then the bet phrase.
    int positionIndent = 0;
    int positionBetIndent = 0;
    std::vector<int> positionGaps;

    // Football Game.
    int tableColumns = 0;
    float tableWidthPercent = 0.f;
    int tableNameGap = 0;
    int tableFillerCells = 0;

    // Where the ticket-number code sits, from the left margin, below the last line.
    float codeIndent = 0.f;

    bool printsAfterGenerate = false;
    // Whether the document keeps the text of its last bet line (`columns`).
    bool keepsColumns = false;
    TicketListing listing = TicketListing::NewestFirst;
    std::size_t keptDocuments = 8;
    // Spaces that each "(" of a file name becomes in a reprint row.
    int rowParenSpaces = 16;
    // On a reprint: Card-16 and Horse Game make the row unclickable, the Football Game marks
    // its text.
    bool reprintDisablesRow = true;
    bool reprintMarksRow = false;

    static const TicketLayout& card16();
    static const TicketLayout& horseGame();
    static const TicketLayout& footballGame();

    // The general date-and-time form of the terminal's locale, US style: "12/23/2026 3:05:00 PM".
    static constexpr const char* kGeneralDateTime = "M/d/yyyy h:mm:ss tt";
    static constexpr const char* kReprintedEnding = "     reprinted.pdf";
    static constexpr const char* kDeletedEnding = "  deleted.pdf";

    // A ticket number that could name a file outside the ticket folder ("/", "..", NUL).
    static bool safeTicketNumber(std::string_view ticketNumber);
    // "512(3_05(150(.pdf"; nullopt when the ticket number is not safe.
    std::optional<std::string> fileName(const TicketSource& ticket) const;
    TicketText document(const TicketSource& ticket, std::string_view retailerId,
                        const DateTime& now) const;
    // The file name less its last 4 characters, "_" as ":" and "(" as rowParenSpaces spaces.
    std::string rowText(std::string_view fileName) const;
    static std::string rowText(std::string_view fileName, int parenSpaces);
    // The full path less its last 4 characters, then the state's ending.
    static std::string renamedPath(std::string_view path, std::string_view ending);
};

}  // namespace dd
