/*
 * Describes each game's ticket as a table of data and turns a ticket into text by reading that
 * table. document() writes the header, then the bets in the branch betLines selects, then the
 * footer, and gathers the last bet's text in columns on the way. fileName() and rowText() depend
 * on each other: the first writes "_" in the draw time and "(" after each field, and the second
 * turns these into ":" and spaces for display. A change of separator has to be made in both.
 */
#include "documents/TicketLayout.h"

#include "documents/TicketCode.h"
#include "platform/DateTimeFormat.h"
#include "platform/NumberText.h"

namespace dd {
namespace {

std::string spaces(int count) {
    // count must not be negative: the cast would make it a huge length and the string constructor
    // would throw.
    return std::string(static_cast<std::size_t>(count), ' ');
}
std::string hyphens(int count) {
    return std::string(static_cast<std::size_t>(count), '-');
}

TicketTextLine line(int lead, std::vector<TicketPart> parts) {
    return {lead, std::move(parts)};
}
TicketPart text(std::string value) {
    return {TicketPiece::Text, std::move(value)};
}
TicketPart piece(TicketPiece which) {
    return {which, {}};
}

PdfFont arialBold(float size) {
    return {"Arial", size, true, {}};
}

// Built in a named paragraph: GCC 12 sees the vector inside a temporary variant as
// maybe-uninitialized.
void addParagraph(std::vector<PdfBlock>& blocks, std::string value, const PdfFont& font) {
    PdfParagraph paragraph;
    paragraph.phrases.push_back({std::move(value), font});
    blocks.emplace_back(std::move(paragraph));
}

// 1000 or more, 100 to under 1000, 10 to under 100, under 10.
std::size_t amountRange(float amount) {
    // Each test relies on the earlier ones having failed, so 250 gives 1 and 10 gives 2. The
    // result indexes pairSpacing and singleGap, which have four entries each, so it must stay
    // within 0 to 3.
    if (amount >= 1000.f) return 0;
    if (amount >= 100.f) return 1;
    if (amount >= 10.f) return 2;
    return 3;
}

// Shared by the two A4 layouts; the leading spaces match their shifted text column, which is why
// the Football Game has its own footer starting at 0.
std::vector<TicketTextLine> chipFooter() {
    return {line(85, {text(hyphens(59))}),
            line(91, {text("Points  : "), piece(TicketPiece::BetTotal)}),
            line(84, {text("FOR AMUSEMENT PURPOSE ONLY.")})};
}

// The A4 layouts push their text 87 spaces of the 8-point header font to the right: the code
// sits under the start of that column.
constexpr float kA4CodeIndent = 190.f;

TicketLayout makeCard16() {
    TicketLayout layout;
    layout.game = "Card-16";
    layout.folder = "card";
    layout.page = PdfPageSetup::a4Portrait(10, 10, 10, 0);
    layout.codeIndent = kA4CodeIndent;
    layout.headerFont = arialBold(8);
    layout.betFont = arialBold(9);
    layout.header = {
        line(87, {text("Draw Time :"), piece(TicketPiece::NextDrawLabel), text(" Date: "),
                  piece(TicketPiece::Today)}),
        line(87, {text("Ticket Number  : "), piece(TicketPiece::TicketNumber)}),
        line(36, {}),
        line(88, {text("DOP    :   "), piece(TicketPiece::Now)}),
        line(88, {text("Retailer ID  : "), piece(TicketPiece::RetailerId), text("     Card-16")}),
        line(78, {text(hyphens(76))}),
        line(87, {text("Num       Qty            Num      Qty")}),
        line(79, {text(hyphens(76))}),
    };
    layout.footer = chipFooter();
    layout.betLines = TicketBetLines::CardPairs;
    // Rows follow amountRange(), and the two entries in a row follow the length of the first name.
    // A bet of 250 on a one-character name takes row 1, entry 0: 81 spaces, the name, 7 spaces,
    // 250, 13 spaces, the second name, 8 spaces and its amount.
    layout.pairSpacing = {{
        {{{81, 5, 10, 7}, {79, 7, 9, 8}}},
        {{{81, 7, 13, 8}, {79, 8, 10, 8}}},
        {{{81, 5, 13, 7}, {79, 7, 13, 8}}},
        {{{81, 9, 15, 9}, {79, 9, 14, 8}}},
    }};
    layout.singleLead = 79;
    // Indexed by amountRange(): a lone bet of 25 falls in range 2 and gets 8 spaces between name
    // and amount.
    layout.singleGap = {9, 9, 8, 10};
    layout.keepsColumns = true;
    layout.listing = TicketListing::NewestFirst;
    layout.rowParenSpaces = 16;
    return layout;
}

TicketLayout makeHorseGame() {
    TicketLayout layout;
    layout.game = "Horse Game";
    layout.folder = "horse";
    layout.page = PdfPageSetup::a4Portrait(10, 10, 10, 0);
    layout.codeIndent = kA4CodeIndent;
    layout.headerFont = arialBold(8);
    layout.betFont = arialBold(8);
    layout.header = {
        line(87, {text("Draw Time :"), piece(TicketPiece::NextDrawLabel), text(" Date: "),
                  piece(TicketPiece::Today)}),
        line(87, {text("Ticket Number  : "), piece(TicketPiece::TicketNumber)}),
        line(36, {}),
        line(36, {}),
        line(87, {text("DOP    :   "), piece(TicketPiece::Now)}),
        line(87, {text("Retailer ID  : "), piece(TicketPiece::RetailerId), text("    Horse Game")}),
        line(80, {text(hyphens(76))}),
        line(95, {text("Name                     Qty")}),
        line(80, {text(hyphens(76))}),
    };
    layout.footer = chipFooter();
    layout.betLines = TicketBetLines::HorsePositions;
    layout.positionIndent = 55;
    layout.positionBetIndent = 13;
    // One gap for each board position from 0 to 9, so the order here must follow the order of the
    // cells in ticket.all.
    layout.positionGaps = {21, 21, 21, 21, 17, 19, 10, 25, 22, 24};
    layout.printsAfterGenerate = true;
    layout.listing = TicketListing::PdfListingOrder;
    layout.rowParenSpaces = 11;
    return layout;
}

TicketLayout makeFootballGame() {
    TicketLayout layout;
    layout.game = "Football Game";
    layout.folder = "football";
    layout.page = {210, 800, 1, 1, 1, 1};
    layout.codeIndent = TicketCode::kQuietZone;
    layout.headerFont = arialBold(8);
    layout.betFont = arialBold(7);
    layout.header = {
        line(0, {text("Draw Time :"), piece(TicketPiece::DrawClock), text(" Date: "),
                 piece(TicketPiece::Today)}),
        line(0, {text("Ticket Number  : "), piece(TicketPiece::TicketNumber)}),
        line(0, {text("DOP    :   "), piece(TicketPiece::Now)}),
        line(0,
             {text("Retailer ID  : "), piece(TicketPiece::RetailerId), text("    Football Game")}),
        line(0, {text(hyphens(55))}),
        line(0, {text("Num   Qty     Num  Qty     Num  Qty")}),
        line(0, {text(hyphens(55))}),
    };
    layout.footer = {line(0, {text(hyphens(59))}),
                     line(0, {text("Points  : "), piece(TicketPiece::BetTotal)}),
                     line(0, {text("FOR AMUSEMENT PURPOSE ONLY.")})};
    layout.betLines = TicketBetLines::FootballTable;
    // Both the file name and the printed clock add this offset, so a draw time of 3:00 appears as
    // 3_05 in one and 3:05 in the other.
    layout.drawTimeOffsetMinutes = 5;
    layout.wholeAmounts = true;
    layout.tableColumns = 3;
    layout.tableWidthPercent = 65;
    layout.tableNameGap = 5;
    // With three columns, two blanks are enough to complete the row the last bet falls in: 4 bets
    // and 2 blanks make two full rows of 3.
    layout.tableFillerCells = 2;
    layout.printsAfterGenerate = true;
    layout.keepsColumns = true;
    layout.listing = TicketListing::NewestFirst;
    layout.rowParenSpaces = 16;
    layout.reprintDisablesRow = false;
    layout.reprintMarksRow = true;
    return layout;
}

}  // namespace

// The layout is built on the first call and then shared; the reference stays valid until the
// program's statics are destroyed, so a TicketDocument can hold it.
const TicketLayout& TicketLayout::card16() {
    static const TicketLayout layout = makeCard16();
    return layout;
}

const TicketLayout& TicketLayout::horseGame() {
    static const TicketLayout layout = makeHorseGame();
    return layout;
}

const TicketLayout& TicketLayout::footballGame() {
    static const TicketLayout layout = makeFootballGame();
    return layout;
}

// Returns true when none of the three is found. A single dot passes, so "5.12" is accepted and
// "5..12" is not; an empty number is accepted too.
bool TicketLayout::safeTicketNumber(std::string_view ticketNumber) {
    return ticketNumber.find('/') == std::string_view::npos &&
           ticketNumber.find("..") == std::string_view::npos &&
           ticketNumber.find('\0') == std::string_view::npos;
}

std::optional<std::string> TicketLayout::fileName(const TicketSource& ticket) const {
    if (!safeTicketNumber(ticket.ticketNumprint)) return std::nullopt;
    const DateTime drawTime = ticket.dateValue5.addSeconds(drawTimeOffsetMinutes * 60.0);
    // Number 512, a shifted draw time of 3:05 and a total of 150 give "512(3_05(150(.pdf". Tickets
    // that agree in all three parts share one name, and the later document replaces the earlier.
    return ticket.ticketNumprint + "(" + format(drawTime, "h_mm") + "(" +
           plainNumberText(ticket.betMoneyTarget) + "(.pdf";
}

TicketText TicketLayout::document(const TicketSource& ticket, std::string_view retailerId,
                                  const DateTime& now) const {
    const DateTime midnight{now.year, now.month, now.day};
    // Applies to the single bets only; the total goes through plainNumberText() whatever
    // wholeAmounts says, as it does in the file name.
    const auto amountText = [this](float amount) {
        return wholeAmounts ? wholeNumberText(amount) : plainNumberText(amount);
    };
    const auto resolve = [&](const TicketPart& part) -> std::string {
        switch (part.piece) {
            case TicketPiece::Text:
                return part.text;
            case TicketPiece::NextDrawLabel:
                return ticket.nextDrawText;
            case TicketPiece::DrawClock:
                return format(ticket.dateValue5.addSeconds(drawTimeOffsetMinutes * 60.0), "h:mm");
            case TicketPiece::Today:
                return format(midnight, kGeneralDateTime);
            case TicketPiece::Now:
                return format(now, kGeneralDateTime);
            case TicketPiece::TicketNumber:
                return ticket.ticketNumprint;
            case TicketPiece::RetailerId:
                return std::string(retailerId);
            case TicketPiece::BetTotal:
                return plainNumberText(ticket.betMoneyTarget);
        }
        return {};
    };

    TicketText out;
    const auto addLines = [&](const std::vector<TicketTextLine>& lines) {
        for (const auto& textLine : lines) {
            std::string value = spaces(textLine.leadingSpaces);
            for (const auto& part : textLine.parts) value += resolve(part);
            addParagraph(out.blocks, std::move(value), headerFont);
        }
    };
    const auto addBetLine = [&](std::string value) {
        // Copied before the move below empties value. Each bet line overwrites the one before, so
        // the last one remains.
        out.columns = value;
        addParagraph(out.blocks, std::move(value), betFont);
    };

    addLines(header);
    switch (betLines) {
        case TicketBetLines::CardPairs: {
            // Cells without a bet are dropped before pairing, so they leave no holes in the lines.
            // The pointers refer into ticket.all, which must not change while they are in use.
            std::vector<const TicketCell*> bets;
            for (const auto& cell : ticket.all) {
                if (cell.Money > 0.f) bets.push_back(&cell);
            }
            // Writing i + 1 < size() avoids size() - 1, which would wrap around for an empty list.
            // Five bets give the pairs 0-1 and 2-3, and the fifth is left for the single line
            // below.
            for (std::size_t i = 0; i + 1 < bets.size(); i += 2) {
                const TicketCell& first = *bets[i];
                const TicketCell& second = *bets[i + 1];
                // Only the first bet of the pair chooses the spacing; the second one's amount and
                // name length have no influence.
                const auto& gaps =
                    pairSpacing[amountRange(first.Money)][first.names.size() < 2 ? 0 : 1];
                addBetLine(spaces(gaps.lead) + first.names + spaces(gaps.gap1) +
                           amountText(first.Money) + spaces(gaps.gap2) + second.names +
                           spaces(gaps.gap3) + amountText(second.Money));
            }
            if (bets.size() % 2 == 1) {
                const TicketCell& last = *bets.back();
                addBetLine(spaces(singleLead) + last.names +
                           spaces(singleGap[amountRange(last.Money)]) + amountText(last.Money));
            }
            break;
        }
        case TicketBetLines::HorsePositions: {
            // The index counts cells without a bet as well, so each gap stays tied to its board
            // position however many cells are skipped.
            for (std::size_t position = 0; position < ticket.all.size(); ++position) {
                const TicketCell& cell = ticket.all[position];
                if (cell.Money <= 0.f) continue;
                PdfParagraph paragraph;
                // The indent is a phrase of its own because its spaces are set in a different font
                // from the bet; merging the two would change its width.
                paragraph.phrases.push_back({spaces(positionIndent), PdfFont{}});
                if (position < positionGaps.size()) {
                    paragraph.phrases.push_back({spaces(positionBetIndent) + cell.names +
                                                     spaces(positionGaps[position]) +
                                                     amountText(cell.Money),
                                                 betFont});
                }
                out.blocks.emplace_back(std::move(paragraph));
            }
            break;
        }
        case TicketBetLines::FootballTable: {
            PdfTable table{tableColumns, tableWidthPercent, false, {}};
            for (const auto& cell : ticket.all) {
                if (cell.Money <= 0.f) continue;
                // The same string serves as the cell's text and as the last bet's text, so columns
                // ends up holding the last cell with a bet, not the blank fillers.
                out.columns = cell.names + spaces(tableNameGap) + amountText(cell.Money);
                table.cells.push_back({out.columns, betFont});
            }
            for (int i = 0; i < tableFillerCells; ++i) table.cells.push_back({" ", betFont});
            out.blocks.emplace_back(std::move(table));
            break;
        }
    }
    addLines(footer);
    // The bet branches may set columns for any layout; clearing it here applies the layout's rule
    // in one place.
    if (!keepsColumns) out.columns.clear();
    return out;
}

std::string TicketLayout::rowText(std::string_view fileName) const {
    return rowText(fileName, rowParenSpaces);
}

std::string TicketLayout::rowText(std::string_view fileName, int parenSpaces) {
    const std::string_view stem =
        fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
    std::string out;
    out.reserve(stem.size() + 32);
    // With 16 spaces per "(", "512(3_05(150(.pdf" becomes 512, 16 spaces, 3:05, 16 spaces, 150 and
    // 16 trailing spaces. The replacement covers the whole stem, so a "_" or "(" inside the ticket
    // number is changed as well.
    for (const char c : stem) {
        if (c == '_') {
            out.push_back(':');
        } else if (c == '(') {
            out += spaces(parenSpaces);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string TicketLayout::renamedPath(std::string_view path, std::string_view ending) {
    // Cuts 4 characters without checking that they are ".pdf", so the ending has to bring its own
    // extension. Renaming an already renamed file keeps the first ending's words and adds the new
    // ones after them.
    return std::string(path.substr(0, path.size() >= 4 ? path.size() - 4 : 0)) +
           std::string(ending);
}

}  // namespace dd
